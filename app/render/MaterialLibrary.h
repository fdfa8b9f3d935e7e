#pragma once
// Materials by name, read from assets/materials.json:
//   { "materials": { "siren_red": { "color": [1, 0.1, 0.1], "emissive": [1, 0, 0] },
//                    "smoke":     { "color": "#60606080", "transparent": true } } }
// color: [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA"; emissive: the same
// (alpha ignored), added to the lit colour; transparent: drawn blended after the solid objects;
// texture: a PNG under assets/textures/ that the city's batches tile over the surfaces drawn with
// this material (one layer of the city's atlas), textureScale metres to one repeat (default 4).
// A bad entry is reported (file, material, field) and skipped; the rest still load. "default" always
// exists; an unknown name gives it, with one log line per name.
// Variants: "arrow@deuteranopia" is what "arrow" is drawn as while the variant "deuteranopia" is
// chosen (the player's colour vision); a material without that variant is drawn as itself.
#include <filesystem>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"

namespace siren {

struct Material {
    std::string name;
    Color color{0.8f, 0.8f, 0.8f, 1};
    Vec3 emissive{0};
    bool transparent = false;
    std::string texture;
    float textureScale = 4;
    // color and emissive as linear light (the file's values are as the screen shows them).
    Vec4 linearColor{0.6f, 0.6f, 0.6f, 1};
    Vec3 linearEmissive{0};
    void updateLinear();
};

class MaterialLibrary {
public:
    MaterialLibrary();

    // Adds (or replaces) the file's materials. False when anything was wrong; `errors` gets one
    // line per problem.
    bool loadFile(const std::filesystem::path& file, std::vector<std::string>& errors);
    bool loadText(const std::string& text, const std::string& fileLabel, std::vector<std::string>& errors);

    // Index of the material (its variant, when the chosen variant has one), or of "default"
    // (logged once per unknown name).
    int index(const std::string& name);
    // "deuteranopia" and the like; empty for none.
    void setVariant(const std::string& variant);
    const std::string& variant() const { return variant_; }
    int find(const std::string& name) const; // -1 when unknown, nothing logged
    const Material& at(int i) const { return materials_[size_t(i)]; }
    size_t size() const { return materials_.size(); }

private:
    void remapVariants();

    std::vector<Material> materials_;
    std::string variant_;
    std::vector<int> drawnAs_; // each material's index, or its variant's
    std::unordered_map<std::string, int> byName_;
    std::set<std::string> reportedUnknown_;
};

} // namespace siren
