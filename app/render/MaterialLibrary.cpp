/*
 * Turns JSON text into a list of materials that are addressed by index, with a name table beside
 * it. Loading checks each entry as a whole before storing it, then rebuilds the table that sends a
 * material to its variant. Looking up a name goes through both tables and ends at entry 0 when the
 * name is unknown. Indices stay valid across loads, because entries are replaced in place or
 * appended and never removed.
 */
#include "app/render/MaterialLibrary.h"

#include "engine/core/Log.h"
#include "engine/data/AssetFiles.h"
#include "engine/data/JsonReader.h"
#include "engine/render/ModelAsset.h"

namespace siren {

namespace {

// Reads a colour; on failure `why` says what is wrong (naming the type found, never the value).
bool readColor(const JsonValue& v, Color& out, std::string& why) {
    if (v.isString()) {
        float c[4];
        if (!parseHexColor(v.asString(), c)) {
            why = "expected \"#RRGGBB\" or \"#RRGGBBAA\", found a text of another form";
            return false;
        }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    if (!v.isArray() || (v.items().size() != 3 && v.items().size() != 4)) {
        why = std::string("expected [r, g, b], [r, g, b, a] or \"#RRGGBB\", found ") +
              (v.isArray() ? "a list of " + std::to_string(v.items().size()) : std::string(jsonTypeName(v)));
        return false;
    }
    // Alpha stays 1 when the list has three items. The size check above keeps k within these four.
    float c[4] = {1, 1, 1, 1};
    for (size_t k = 0; k < v.items().size(); ++k) {
        std::string wrong;
        if (!readJsonFloat(v.items()[k], 0, 1, c[k], wrong)) {
            why = "component " + std::to_string(k) + ": " + wrong;
            return false;
        }
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

} // namespace

// Has to run after any change to color or emissive, as nothing else refreshes the linear copies.
// On the sRGB curve 0.8 becomes about 0.60. Alpha is a blend weight, not light, so it is copied as
// it is.
void Material::updateLinear() {
    linearColor = Vec4(srgbToLinear(color.r), srgbToLinear(color.g), srgbToLinear(color.b), color.a);
    linearEmissive = Vec3(srgbToLinear(emissive.r), srgbToLinear(emissive.g), srgbToLinear(emissive.b));
}

// Puts "default" at index 0, which index() relies on for unknown names. A file may redefine it,
// and the new one then takes the same place.
MaterialLibrary::MaterialLibrary() {
    Material fallback;
    fallback.name = "default";
    fallback.updateLinear();
    materials_.push_back(fallback);
    byName_["default"] = 0;
}

bool MaterialLibrary::loadFile(const std::filesystem::path& file, std::vector<std::string>& errors) {
    std::string text, error;
    if (!readAssetFile(file, text, error)) {
        errors.push_back(error);
        return false;
    }
    return loadText(text, file.string(), errors);
}

bool MaterialLibrary::loadText(const std::string& text, const std::string& label, std::vector<std::string>& errors) {
    JsonFile doc(label);
    // The checks run left to right and stop at the first failure, so the lookup in the loop below
    // can rely on "materials" being there.
    if (!doc.parse(text) || !doc.root().expectObject() || !doc.root()["materials"].required().expectObject()) {
        errors.push_back(doc.firstError());
        return false;
    }
    bool ok = true;
    for (const JsonMember& item : doc.root().value().find("materials")->members()) {
        const std::string& name = item.key;
        const JsonValue& entry = item.value;
        // Records the problem and turns the final result false, without ending the loop over the
        // entries.
        auto fail = [&](const std::string& field, const std::string& why) {
            errors.push_back(printableForLog(label + ": material '" + name + "': field '" + field + "': " + why, 400));
            ok = false;
        };
        if (!entry.isObject()) {
            fail("(entry)", std::string("expected an object, found ") + jsonTypeName(entry));
            continue;
        }
        Material m;
        m.name = name;
        bool good = true;
        for (const JsonMember& f : entry.members()) {
            const std::string& field = f.key;
            const JsonValue& value = f.value;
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
                if (!readJsonBool(value, m.transparent, why)) {
                    fail(field, why);
                    good = false;
                }
            } else if (field == "texture") {
                if (!readJsonText(value, m.texture, why, true)) {
                    fail(field, why + " (the name of a PNG under assets/textures/)");
                    good = false;
                }
            } else if (field == "textureScale") {
                if (!readJsonFloat(value, 0.05f, 1000.0f, m.textureScale, why)) {
                    fail(field, why + " (metres to one repeat)");
                    good = false;
                }
            } else if (field.rfind("_", 0) != 0) { // "_note" and the like are comments
                fail(field, "unknown field (known: color, emissive, transparent, texture, textureScale)");
                good = false;
            }
        }
        // Checked only after all the fields, so one load reports every bad field of an entry. An
        // earlier material of the same name then stays as it was.
        if (!good) continue;
        m.updateLinear();
        auto it = byName_.find(name);
        if (it != byName_.end()) {
            materials_[size_t(it->second)] = m;
        } else {
            byName_[name] = int(materials_.size());
            // May move the list in memory, so a reference from at() must not be held across a
            // load; an index may.
            materials_.push_back(m);
        }
    }
    // Needed even after errors, since the good entries have been stored and may include new
    // variants.
    remapVariants();
    return ok;
}

void MaterialLibrary::setVariant(const std::string& variant) {
    if (variant == variant_) return;
    variant_ = variant;
    remapVariants();
}

void MaterialLibrary::remapVariants() {
    drawnAs_.resize(materials_.size());
    for (size_t i = 0; i < materials_.size(); ++i) {
        // With "deuteranopia" chosen, "arrow" looks for "arrow@deuteranopia" and keeps its own
        // index if there is none.
        int v = variant_.empty() ? -1 : find(materials_[i].name + "@" + variant_);
        drawnAs_[i] = v >= 0 ? v : int(i);
    }
}

int MaterialLibrary::find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? -1 : it->second;
}

int MaterialLibrary::index(const std::string& name) {
    int i = find(name);
    // The variant table is empty until the first load or change of variant; until then the plain
    // index serves. The variant is resolved here, so an index fetched earlier does not follow a
    // later setVariant().
    if (i >= 0) return size_t(i) < drawnAs_.size() ? drawnAs_[size_t(i)] : i;
    if (reportedUnknown_.insert(name).second)
        Log::warning("renderer: unknown material '" + name + "', using 'default'");
    return 0;
}

} // namespace siren
