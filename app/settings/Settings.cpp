#include "app/settings/Settings.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/platform/DataDir.h"
#include "engine/prefs/PrefsFile.h"

namespace siren {

namespace {

using nlohmann::json;
constexpr std::size_t kMaxSettingsBytes = 1 << 20;

class Reader {
public:
    explicit Reader(std::vector<std::string>& problems) : problems_(problems) {}

    void problem(const std::string& field, const std::string& what) {
        problems_.push_back("field '" + field + "': " + what);
    }

    // Calls f(key, value) for each member of an object; anything else is one problem.
    template <class F>
    void object(const json& j, const std::string& field, F&& f) {
        if (!j.is_object()) {
            problem(field.empty() ? "(top level)" : field, "expected an object");
            return;
        }
        for (auto& [key, value] : j.items()) f(key, value, field.empty() ? key : field + "." + key);
    }

    void unitFloat(const json& j, const std::string& field, float& out) {
        if (!j.is_number() || !std::isfinite(j.get<double>()) || j.get<double>() < 0 || j.get<double>() > 1) {
            problem(field, "expected a number from 0 to 1");
            return;
        }
        out = j.get<float>();
    }
    void floatIn(const json& j, const std::string& field, float lo, float hi, float& out) {
        if (!j.is_number() || !std::isfinite(j.get<double>()) || j.get<double>() < lo || j.get<double>() > hi) {
            problem(field, "expected a number from " + fmt(lo) + " to " + fmt(hi));
            return;
        }
        out = j.get<float>();
    }
    void intIn(const json& j, const std::string& field, int lo, int hi, int& out) {
        if (!j.is_number_integer() || j.get<long long>() < lo || j.get<long long>() > hi) {
            problem(field, "expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
            return;
        }
        out = int(j.get<long long>());
    }
    void boolean(const json& j, const std::string& field, bool& out) {
        if (!j.is_boolean()) {
            problem(field, "expected true or false");
            return;
        }
        out = j.get<bool>();
    }
    // A list of input names; one bad entry leaves the whole list at its default.
    void inputs(const json& j, const std::string& field, bool axesOnly, std::vector<std::string>& out) {
        if (!j.is_array()) {
            problem(field, "expected a list of input names");
            return;
        }
        std::vector<std::string> names;
        for (size_t i = 0; i < j.size(); ++i) {
            const std::string at = field + "[" + std::to_string(i) + "]";
            if (!j[i].is_string()) {
                problem(at, "expected an input name");
                return;
            }
            const std::string name = j[i].get<std::string>();
            auto parsed = parseInputName(name);
            if (!parsed) {
                problem(at, "unknown input \"" + name + "\"");
                return;
            }
            if (axesOnly && parsed->kind != InputKind::PadAxis) {
                problem(at, "\"" + name + "\" is not a controller axis");
                return;
            }
            names.push_back(name);
        }
        out = std::move(names);
    }

private:
    static std::string fmt(float v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", double(v));
        return buf;
    }
    std::vector<std::string>& problems_;
};

void readAudio(Reader& r, const json& j, AudioSettings& a) {
    r.object(j, "audio", [&](const std::string& key, const json& v, const std::string& field) {
        if (key == "master") r.unitFloat(v, field, a.master);
        else if (key == "music") r.unitFloat(v, field, a.music);
        else if (key == "effects") r.unitFloat(v, field, a.effects);
        else r.problem(field, "unknown setting");
    });
}

void readDisplay(Reader& r, const json& j, DisplaySettings& d) {
    r.object(j, "display", [&](const std::string& key, const json& v, const std::string& field) {
        if (key == "fullscreen") r.boolean(v, field, d.fullscreen);
        else if (key == "vsync") r.boolean(v, field, d.vsync);
        else if (key == "width") r.intIn(v, field, 320, 16384, d.width);
        else if (key == "height") r.intIn(v, field, 240, 16384, d.height);
        else if (key == "renderScale") {
            if (v.is_string() && v.get<std::string>() == "auto") d.autoRenderScale = true;
            else if (v.is_number() && std::isfinite(v.get<double>()) && v.get<double>() >= 0.5 && v.get<double>() <= 1) {
                d.autoRenderScale = false;
                d.renderScale = v.get<float>();
            } else {
                r.problem(field, "expected \"auto\" or a number from 0.5 to 1");
            }
        }
        else r.problem(field, "unknown setting");
    });
}

void readInput(Reader& r, const json& j, InputBindings& in) {
    r.object(j, "input", [&](const std::string& key, const json& v, const std::string& field) {
        if (key == "deadZone") {
            r.floatIn(v, field, 0, 0.95f, in.deadZone);
        } else if (key == "actions") {
            r.object(v, field, [&](const std::string& name, const json& list, const std::string& at) {
                auto action = actionFromName(name);
                if (!action) return r.problem(at, "unknown action");
                r.inputs(list, at, false, in.actions[size_t(*action)]);
            });
        } else if (key == "axes") {
            r.object(v, field, [&](const std::string& name, const json& list, const std::string& at) {
                auto axis = axisFromName(name);
                if (!axis) return r.problem(at, "unknown axis");
                r.inputs(list, at, true, in.axes[size_t(*axis)]);
            });
        } else {
            r.problem(field, "unknown setting");
        }
    });
}

void readControls(Reader& r, const json& j, ControlsSettings& c) {
    r.object(j, "controls", [&](const std::string& key, const json& v, const std::string& field) {
        if (key != "onScreen") return r.problem(field, "unknown setting");
        auto mode = v.is_string() ? onScreenControlsFromName(v.get<std::string>()) : std::nullopt;
        if (!mode) return r.problem(field, "expected \"auto\", \"always\" or \"never\"");
        c.onScreen = *mode;
    });
}

std::string joinProblems(const std::vector<std::string>& problems) {
    std::string line = problems.front();
    if (problems.size() == 2) line += "; also " + problems[1];
    else if (problems.size() > 2)
        line += "; also " + problems[1] + " and " + std::to_string(problems.size() - 2) + " more";
    return line;
}

} // namespace

std::filesystem::path settingsFilePath(const std::optional<std::string>& configDirOverride) {
    return resolveConfigDir(configDirOverride) / "settings.json";
}

SettingsReadResult parseSettings(const std::string& text) {
    SettingsReadResult result;
    result.found = true;
    Reader r(result.problems);
    json j;
    try {
        j = json::parse(text);
    } catch (const json::parse_error& e) {
        r.problem("(file)", "not valid JSON at byte " + std::to_string(e.byte));
        return result;
    }
    Settings& s = result.settings;
    r.object(j, "", [&](const std::string& key, const json& v, const std::string& field) {
        if (key == "audio") readAudio(r, v, s.audio);
        else if (key == "display") readDisplay(r, v, s.display);
        else if (key == "input") readInput(r, v, s.input);
        else if (key == "controls") readControls(r, v, s.controls);
        else r.problem(field, "unknown setting");
    });
    return result;
}

SettingsReadResult readSettings(const std::filesystem::path& file) {
    auto read = prefsfile::readLimited(file, kMaxSettingsBytes);
    if (read.status == prefsfile::ReadResult::Status::Missing) return {};
    SettingsReadResult result;
    if (read.status == prefsfile::ReadResult::Status::Failed) {
        result.found = true;
        result.problems.push_back("the file " + read.error);
    } else {
        result = parseSettings(read.text);
    }
    if (!result.problems.empty())
        Log::warning("settings: " + file.string() + ": " + joinProblems(result.problems) +
                     "; defaults used there (the file is left as it is)");
    return result;
}

std::string settingsToJson(const Settings& s) {
    json actions = json::object(), axes = json::object();
    for (size_t k = 0; k < size_t(Action::Count); ++k) actions[std::string(actionName(Action(k)))] = s.input.actions[k];
    for (size_t k = 0; k < size_t(Axis::Count); ++k) axes[std::string(axisName(Axis(k)))] = s.input.axes[k];
    json j = {
        {"audio", {{"master", s.audio.master}, {"music", s.audio.music}, {"effects", s.audio.effects}}},
        {"display",
         {{"fullscreen", s.display.fullscreen},
          {"width", s.display.width},
          {"height", s.display.height},
          {"vsync", s.display.vsync},
          {"renderScale", s.display.autoRenderScale ? json("auto") : json(s.display.renderScale)}}},
        {"input", {{"deadZone", s.input.deadZone}, {"actions", actions}, {"axes", axes}}},
        {"controls", {{"onScreen", onScreenControlsName(s.controls.onScreen)}}},
    };
    return j.dump(2) + "\n";
}

bool writeSettings(const std::filesystem::path& file, const Settings& settings) {
    const auto folder = prefsfile::folderOf(file);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        Log::error("settings: cannot create the folder " + folder.string() + ": " + ec.message() +
                   "; settings not saved");
        return false;
    }
    auto temp = file;
    temp += ".tmp";
    if (int err = prefsfile::writeDurably(temp, settingsToJson(settings)); err != 0) {
        Log::error("settings: cannot write " + temp.string() + ": " + prefsfile::errnoText(err) +
                   "; settings not saved, the old file is kept");
        return false;
    }
    if (std::rename(temp.c_str(), file.c_str()) != 0) {
        int err = errno;
        std::remove(temp.c_str());
        Log::error("settings: cannot rename " + temp.string() + " to " + file.string() + ": " +
                   prefsfile::errnoText(err) + "; settings not saved, the old file is kept");
        return false;
    }
    if (int err = prefsfile::fsyncFolder(folder); err != 0)
        Log::warning("settings: saved, but the folder " + folder.string() + " could not be flushed: " +
                     prefsfile::errnoText(err));
    return true;
}

} // namespace siren
