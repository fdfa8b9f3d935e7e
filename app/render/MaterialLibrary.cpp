#include "app/render/MaterialLibrary.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/render/ModelAsset.h"

namespace siren {

namespace {

using nlohmann::json;

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads a colour; on failure `why` says what is wrong.
bool readColor(const json& v, Color& out, std::string& why) {
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') {
            why = "expected \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + s + "\"";
            return false;
        }
        float c[4] = {1, 1, 1, 1};
        for (size_t k = 0; k * 2 + 1 < s.size(); ++k) {
            int hi = hexDigit(s[1 + 2 * k]), lo = hexDigit(s[2 + 2 * k]);
            if (hi < 0 || lo < 0) {
                why = "not a hexadecimal colour: \"" + s + "\"";
                return false;
            }
            c[k] = float(hi * 16 + lo) / 255.0f;
        }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    if (!v.is_array() || (v.size() != 3 && v.size() != 4)) {
        why = "expected [r, g, b], [r, g, b, a] or \"#RRGGBB\", got " + v.dump();
        return false;
    }
    float c[4] = {1, 1, 1, 1};
    for (size_t k = 0; k < v.size(); ++k) {
        if (!v[k].is_number()) {
            why = "component " + std::to_string(k) + " is not a number: " + v[k].dump();
            return false;
        }
        float f = v[k].get<float>();
        if (!(f >= 0 && f <= 1)) {
            why = "component " + std::to_string(k) + " is outside 0..1: " + v[k].dump();
            return false;
        }
        c[k] = f;
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

} // namespace

void Material::updateLinear() {
    linearColor = Vec4(srgbToLinear(color.r), srgbToLinear(color.g), srgbToLinear(color.b), color.a);
    linearEmissive = Vec3(srgbToLinear(emissive.r), srgbToLinear(emissive.g), srgbToLinear(emissive.b));
}

MaterialLibrary::MaterialLibrary() {
    Material fallback;
    fallback.name = "default";
    fallback.updateLinear();
    materials_.push_back(fallback);
    byName_["default"] = 0;
}

bool MaterialLibrary::loadFile(const std::filesystem::path& file, std::vector<std::string>& errors) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        errors.push_back(file.string() + ": cannot be read");
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return loadText(ss.str(), file.string(), errors);
}

bool MaterialLibrary::loadText(const std::string& text, const std::string& label, std::vector<std::string>& errors) {
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        errors.push_back(label + ": not valid JSON");
        return false;
    }
    if (!doc.is_object() || !doc.contains("materials") || !doc["materials"].is_object()) {
        errors.push_back(label + ": field 'materials': expected an object of materials by name");
        return false;
    }
    bool ok = true;
    for (auto item : doc["materials"].items()) {
        const std::string name = item.key(); // a plain variable: clang 14 cannot capture bindings
        const json& entry = item.value();
        auto fail = [&](const std::string& field, const std::string& why) {
            errors.push_back(label + ": material '" + name + "': field '" + field + "': " + why);
            ok = false;
        };
        if (!entry.is_object()) {
            fail("(entry)", "expected an object, got " + entry.dump());
            continue;
        }
        Material m;
        m.name = name;
        bool good = true;
        for (auto f : entry.items()) {
            const std::string& field = f.key();
            const json& value = f.value();
            std::string why;
            if (field == "color") {
                if (!readColor(value, m.color, why)) {
                    fail(field, why);
                    good = false;
                }
            } else if (field == "emissive") {
                Color e;
                if (!readColor(value, e, why)) {
                    fail(field, why);
                    good = false;
                } else {
                    m.emissive = Vec3(e.r, e.g, e.b);
                }
            } else if (field == "transparent") {
                if (!value.is_boolean()) {
                    fail(field, "expected true or false, got " + value.dump());
                    good = false;
                } else {
                    m.transparent = value.get<bool>();
                }
            } else if (field == "texture") {
                if (!value.is_string() || value.get<std::string>().empty()) {
                    fail(field, "expected the name of a PNG under assets/textures/");
                    good = false;
                } else {
                    m.texture = value.get<std::string>();
                }
            } else if (field == "textureScale") {
                if (!value.is_number() || !(value.get<float>() >= 0.05f && value.get<float>() <= 1000)) {
                    fail(field, "expected metres to one repeat, 0.05 to 1000");
                    good = false;
                } else {
                    m.textureScale = value.get<float>();
                }
            } else if (field.rfind("_", 0) != 0) { // "_note" and the like are comments
                fail(field, "unknown field (known: color, emissive, transparent, texture, textureScale)");
                good = false;
            }
        }
        if (!good) continue;
        m.updateLinear();
        auto it = byName_.find(name);
        if (it != byName_.end()) {
            materials_[size_t(it->second)] = m;
        } else {
            byName_[name] = int(materials_.size());
            materials_.push_back(m);
        }
    }
    return ok;
}

int MaterialLibrary::find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? -1 : it->second;
}

int MaterialLibrary::index(const std::string& name) {
    int i = find(name);
    if (i >= 0) return i;
    if (reportedUnknown_.insert(name).second)
        Log::warning("renderer: unknown material '" + name + "', using 'default'");
    return 0;
}

} // namespace siren
