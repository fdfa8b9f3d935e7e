/*
 * Converts the settings to and from JSON and keeps them in a file. Reading starts from default
 * settings and overwrites just the values that pass their checks, while the problems found are
 * gathered and logged as one warning. Writing goes through a temporary file that is renamed over
 * the real one, so a failed save does not damage the old file. The key names in settingsToJson and
 * in the read functions have to match, or a saved setting would be reported as unknown on the next
 * read.
 */
#include "app/settings/Settings.h"

#include <cerrno>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/data/FileRead.h"
#include "engine/data/JsonReader.h"
#include "engine/platform/DataDir.h"
#include "engine/prefs/PrefsFile.h"

namespace siren {

namespace {
// 1 << 20 is 1048576 bytes, the limit handed to the file reader.
constexpr std::size_t kMaxSettingsBytes = 1 << 20;

// Settings are read through the checked reader; each problem leaves its setting at the default.
void readUnitFloat(const JsonField& f, float& out) {
    // An empty result leaves out alone, so the default already in it stands.
    if (auto v = f.floating(0, 1)) out = *v;
}

// A list of input names; one bad entry leaves the whole list at its default.
void readInputNames(const JsonField& f, bool axesOnly, std::vector<std::string>& out) {
    if (!f.isArray()) {
        // A list that is absent is no problem and keeps its default silently; a value of another
        // type is reported.
        if (f.present()) f.problem(std::string("expected a list of input names, found ") + jsonTypeName(f.value()));
        return;
    }
    // Names collect here first and reach out only when the whole list has passed. An empty list
    // passes too and leaves the action or axis with no inputs.
    std::vector<std::string> names;
    for (size_t i = 0; i < f.size(); ++i) {
        const JsonField item = f.at(i);
        if (!item.value().isString()) {
            item.problem(std::string("expected an input name, found ") + jsonTypeName(item.value()));
            return;
        }
        const std::string& name = item.value().asString();
        auto parsed = parseInputName(name);
        if (!parsed) {
            item.problem("unknown input \"" + printableForLog(name, 40) + "\"");
            return;
        }
        // A button or key can be a valid input name and still be refused here, since lists under
        // "axes" take controller axes alone.
        if (axesOnly && parsed->kind != InputKind::PadAxis) {
            item.problem("\"" + printableForLog(name, 40) + "\" is not a controller axis");
            return;
        }
        names.push_back(name);
    }
    out = std::move(names);
}

// Only members present in the file are visited, so a setting it leaves out keeps its default
// without a report.
void readAudio(const JsonField& j, AudioSettings& a) {
    j.forEachMember([&](const std::string& key, const JsonField& v) {
        if (key == "master") readUnitFloat(v, a.master);
        else if (key == "music") readUnitFloat(v, a.music);
        else if (key == "effects") readUnitFloat(v, a.effects);
        else v.problem("unknown setting");
    });
}

void readDisplay(const JsonField& j, DisplaySettings& d) {
    j.forEachMember([&](const std::string& key, const JsonField& v) {
        if (key == "fullscreen") {
            if (auto b = v.boolean()) d.fullscreen = *b;
        } else if (key == "vsync") {
            if (auto b = v.boolean()) d.vsync = *b;
        } else if (key == "width") {
            if (auto w = v.integer(320, 16384)) d.width = int(*w);
        } else if (key == "height") {
            if (auto h = v.integer(240, 16384)) d.height = int(*h);
        } else if (key == "api") {
            const JsonValue& a = v.value();
            // Both names are tested before the assignment; otherwise a misspelt value would
            // quietly turn gles off.
            if (a.isString() && (a.asString() == "gl" || a.asString() == "gles")) d.gles = a.asString() == "gles";
            else v.problem("expected \"gl\" or \"gles\"");
        } else if (key == "safeInset") {
            // This field is optional: it gets a value only from a valid entry, and settingsToJson
            // leaves the key out while it has none.
            if (auto i = v.integer(0, 1000)) d.safeInset = int(*i);
        } else if (key == "renderScale") {
            // Takes a word or a number. 0.75 switches automatic scaling off and is stored; "auto"
            // sets the flag and leaves the stored number alone; 0.4 is reported and changes
            // neither.
            const JsonValue& r = v.value();
            if (r.isString() && r.asString() == "auto") {
                d.autoRenderScale = true;
            } else if (r.isNumber() && r.asNumber() >= 0.5 && r.asNumber() <= 1) {
                d.autoRenderScale = false;
                d.renderScale = float(r.asNumber());
            } else {
                v.problem("expected \"auto\" or a number from 0.5 to 1");
            }
        } else {
            v.problem("unknown setting");
        }
    });
}

void readInput(const JsonField& j, InputBindings& in) {
    j.forEachMember([&](const std::string& key, const JsonField& v) {
        if (key == "deadZone") {
            if (auto z = v.floating(0, 0.95f)) in.deadZone = *z;
        } else if (key == "actions") {
            v.forEachMember([&](const std::string& name, const JsonField& list) {
                auto action = actionFromName(name);
                // Returning here ends the callback for this one name, and the remaining actions
                // are still read.
                if (!action) return list.problem("unknown action");
                // The file's list replaces the default inputs of that action and does not add to
                // them.
                readInputNames(list, false, in.actions[size_t(*action)]);
            });
        } else if (key == "axes") {
            v.forEachMember([&](const std::string& name, const JsonField& list) {
                auto axis = axisFromName(name);
                if (!axis) return list.problem("unknown axis");
                readInputNames(list, true, in.axes[size_t(*axis)]);
            });
        } else {
            v.problem("unknown setting");
        }
    });
}

void readControls(const JsonField& j, ControlsSettings& c) {
    j.forEachMember([&](const std::string& key, const JsonField& v) {
        if (key != "onScreen") return v.problem("unknown setting");
        // A value that is not a string becomes an empty result, so a wrong type and an unknown
        // word get the same message.
        auto mode = v.value().isString() ? onScreenControlsFromName(v.value().asString()) : std::nullopt;
        if (!mode) return v.problem("expected \"auto\", \"always\" or \"never\"");
        c.onScreen = *mode;
    });
}

void readAccessibility(const JsonField& j, AccessibilitySettings& a) {
    j.forEachMember([&](const std::string& key, const JsonField& v) {
        const JsonValue& val = v.value();
        // The offered scales arrive as a reference to an array of exactly three, so a table of
        // another length would not compile. What is stored is the value offeredScale returns, not
        // the number from the file.
        auto readScale = [&](float& out, const float (&offered)[3]) {
            std::optional<float> s = val.isNumber() ? offeredScale(float(val.asNumber()), offered) : std::nullopt;
            if (s) out = *s;
            else v.problem("expected 1, 1.25 or 1.5");
        };
        // Shared by the siren and the handbrake, which take the same two words.
        auto readMode = [&](PressMode& out) {
            auto m = val.isString() ? pressModeFromName(val.asString()) : std::nullopt;
            if (m) out = *m;
            else v.problem("expected \"hold\" or \"toggle\"");
        };
        if (key == "colourVision") {
            auto c = val.isString() ? colourVisionFromName(val.asString()) : std::nullopt;
            if (c) a.colourVision = *c;
            else v.problem("expected \"off\", \"deuteranopia\", \"protanopia\" or \"tritanopia\"");
        } else if (key == "textSize") {
            readScale(a.textScale, AccessibilitySettings::kTextScales);
        } else if (key == "uiScale") {
            readScale(a.uiScale, AccessibilitySettings::kUiScales);
        } else if (key == "reduceFlashing") {
            if (auto b = v.boolean()) a.reduceFlashing = *b;
        } else if (key == "reduceCameraMotion") {
            if (auto b = v.boolean()) a.reduceCameraMotion = *b;
        } else if (key == "captions") {
            if (auto b = v.boolean()) a.captions = *b;
        } else if (key == "siren") {
            readMode(a.siren);
        } else if (key == "handbrake") {
            readMode(a.handbrake);
        } else {
            v.problem("unknown setting");
        }
    });
}

// Needs at least one problem, as front() on an empty list is undefined; readSettings checks this
// first. One problem gives "a", two give "a; also b", five give "a; also b and 3 more".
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
    // Set before parsing, so text that is not valid JSON still counts as a file that was found.
    result.found = true;
    JsonFile file("settings.json");
    if (file.parse(text)) {
        Settings& s = result.settings;
        file.root().forEachMember([&](const std::string& key, const JsonField& v) {
            if (key == "audio") readAudio(v, s.audio);
            else if (key == "display") readDisplay(v, s.display);
            else if (key == "input") readInput(v, s.input);
            else if (key == "controls") readControls(v, s.controls);
            else if (key == "accessibility") readAccessibility(v, s.accessibility);
            else v.problem("unknown setting");
        });
    }
    // Runs whether or not the text parsed, so syntax errors and bad values reach the caller in the
    // same list.
    for (const JsonProblem& p : file.problems()) result.problems.push_back(p.text());
    return result;
}

SettingsReadResult readSettings(const std::filesystem::path& file) {
    auto read = readRegularFile(file, kMaxSettingsBytes);
    // A missing file is normal before the first save, so it gives defaults with no warning.
    if (read.status == FileReadResult::Status::Missing) return {};
    SettingsReadResult result;
    if (!read.ok()) {
        // Tells a file that is there but could not be read from one that is missing, though both
        // give default settings.
        result.found = true;
        result.problems.push_back("the file " + read.error);
    } else {
        result = parseSettings(read.text);
    }
    if (!result.problems.empty())
        Log::warning("settings: " + printableForLog(file.string()) + ": " + joinProblems(result.problems) +
                     "; defaults used there (the file is left as it is)");
    return result;
}

// Writes the defaults as well as the changed values. DesktopSettings compares this text to detect
// changes, so equal settings must give equal text: nothing that varies between calls, such as a
// time, can go in.
std::string settingsToJson(const Settings& s) {
    auto names = [](const std::vector<std::string>& list) {
        JsonValue a = JsonValue::array();
        for (const std::string& n : list) a.push(JsonValue::text(n));
        return a;
    };
    JsonValue actions = JsonValue::object(), axes = JsonValue::object();
    // The enum value is both the index into the table and the source of the name, so a new action
    // placed before Count is written without a change here.
    for (size_t k = 0; k < size_t(Action::Count); ++k) actions.set(actionName(Action(k)), names(s.input.actions[k]));
    for (size_t k = 0; k < size_t(Axis::Count); ++k) axes.set(axisName(Axis(k)), names(s.input.axes[k]));
    JsonValue audio = JsonValue::object();
    audio.set("master", JsonValue::number(s.audio.master));
    audio.set("music", JsonValue::number(s.audio.music));
    audio.set("effects", JsonValue::number(s.audio.effects));
    JsonValue display = JsonValue::object();
    display.set("fullscreen", JsonValue::boolean(s.display.fullscreen));
    display.set("width", JsonValue::integer(s.display.width));
    display.set("height", JsonValue::integer(s.display.height));
    display.set("vsync", JsonValue::boolean(s.display.vsync));
    // While scaling is automatic the stored number is not written, so it does not survive a save
    // and reload.
    display.set("renderScale", s.display.autoRenderScale ? JsonValue::text("auto") : JsonValue::number(s.display.renderScale));
    display.set("api", JsonValue::text(s.display.gles ? "gles" : "gl"));
    if (s.display.safeInset) display.set("safeInset", JsonValue::integer(*s.display.safeInset));
    JsonValue input = JsonValue::object();
    input.set("deadZone", JsonValue::number(s.input.deadZone));
    input.set("actions", std::move(actions));
    input.set("axes", std::move(axes));
    JsonValue controls = JsonValue::object();
    controls.set("onScreen", JsonValue::text(onScreenControlsName(s.controls.onScreen)));
    const AccessibilitySettings& a = s.accessibility;
    JsonValue access = JsonValue::object();
    access.set("colourVision", JsonValue::text(colourVisionName(a.colourVision)));
    access.set("textSize", JsonValue::number(a.textScale));
    access.set("uiScale", JsonValue::number(a.uiScale));
    access.set("reduceFlashing", JsonValue::boolean(a.reduceFlashing));
    access.set("reduceCameraMotion", JsonValue::boolean(a.reduceCameraMotion));
    access.set("captions", JsonValue::boolean(a.captions));
    access.set("siren", JsonValue::text(pressModeName(a.siren)));
    access.set("handbrake", JsonValue::text(pressModeName(a.handbrake)));
    JsonValue j = JsonValue::object();
    // The finished sections are moved in, which spares copying each tree; they must not be used
    // after this.
    j.set("audio", std::move(audio));
    j.set("display", std::move(display));
    j.set("input", std::move(input));
    j.set("controls", std::move(controls));
    j.set("accessibility", std::move(access));
    return writeJson(j, 2) + "\n";
}

// The order matters: folder, temporary file, rename, folder flush. The real file is not touched
// until the new contents are completely written. False means the settings were not saved, and the
// reason is in the log.
bool writeSettings(const std::filesystem::path& file, const Settings& settings) {
    const auto folder = prefsfile::folderOf(file);
    std::error_code ec;
    // A folder that already exists is not an error, and with ec given a failure is reported there
    // instead of thrown.
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        Log::error("settings: cannot create the folder " + folder.string() + ": " + ec.message() +
                   "; settings not saved");
        return false;
    }
    auto temp = file;
    // The temporary file sits beside the real one, as settings.json.tmp for settings.json, because
    // a rename cannot cross file systems.
    temp += ".tmp";
    if (int err = prefsfile::writeDurably(temp, settingsToJson(settings)); err != 0) {
        Log::error("settings: cannot write " + temp.string() + ": " + prefsfile::errnoText(err) +
                   "; settings not saved, the old file is kept");
        return false;
    }
    // On POSIX systems the rename replaces an existing file in one step, so a reader sees either
    // the old contents or the new.
    if (std::rename(temp.c_str(), file.c_str()) != 0) {
        // Saved at once, since the remove below can overwrite errno.
        int err = errno;
        std::remove(temp.c_str());
        Log::error("settings: cannot rename " + temp.string() + " to " + file.string() + ": " +
                   prefsfile::errnoText(err) + "; settings not saved, the old file is kept");
        return false;
    }
    // The rename is a change to the folder, which needs its own flush to survive a power cut. By
    // now the new file is in place, so a failure here only warns and the save still counts as
    // done.
    if (int err = prefsfile::fsyncFolder(folder); err != 0)
        Log::warning("settings: saved, but the folder " + folder.string() + " could not be flushed: " +
                     prefsfile::errnoText(err));
    return true;
}

} // namespace siren
