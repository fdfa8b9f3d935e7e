#pragma once
// What the renderer draws for an object: a model and its material list.
//
// `model` names either a model file under assets/models/ ("police_car.glb", or "police_car" when
// models/police_car.glb exists; see ModelAssets.h) or a procedural model the renderer builds
// ("box", "car_body", "wheel", "person", "building", ...). A file that does not load is drawn as a
// placeholder (with one error in the log); an unknown procedural name is drawn as a box.
//
// `materials` are names from assets/materials.json, by slot. A procedural model's parts each take
// the material of their slot. A model file brings its own materials; slot i (the file's i-th
// material) takes a named one's colour and emissive instead, where the list names one other than
// "" or "default". `tint` multiplies every colour.
//
// Named parts (the nodes of a model file): components find them by name and override, per object,
// a part's pose (relative to its parent part), whether it shows (with everything below it), and its
// emissive light (intensity times the model's, and optionally another colour; the intensities of a
// part and its parents multiply, the nearest colour wins); and a material's colour by the file's
// material name. Overrides work in headless runs as well: the parts come from the file, not the GPU.
//
// `isStatic`: the object does not move. The renderer merges static objects into the city's chunk
// batches; the object stays the source of truth (changing it rebuilds its chunk).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace siren {

struct ModelAsset;

struct PartOverride {
    std::string part;
    int node = -1; // the part's node in the model last resolved, -1 when it has none
    bool posed = false;
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1};
    bool visible = true;
    float emissiveIntensity = 1;
    bool recolored = false;
    Vec3 emissiveColor{0}; // linear
};

struct MaterialTint {
    std::string material; // the model file's material name
    Color color;          // replaces that material's base colour factor
};

class MeshRenderer : public Component {
public:
    std::string model = "box";
    std::vector<std::string> materials{"default"};
    Color tint{1, 1, 1, 1}; // multiplies the material colour
    bool castShadows = true;
    bool isStatic = false;

    static void describe(Describe<MeshRenderer>& d) {
        d.field("model", &MeshRenderer::model)
            .field("materials", &MeshRenderer::materials)
            .field("tint", &MeshRenderer::tint)
            .field("castShadows", &MeshRenderer::castShadows)
            .field("isStatic", &MeshRenderer::isStatic)
            .op("showPart", &MeshRenderer::showPart)
            .op("hidePart", &MeshRenderer::hidePart);
    }

    // ---- named parts ----
    // The model file behind `model`, loaded on first use; null for procedural and bad models.
    const ModelAsset* modelAsset() const;
    // True when `model` names a model file that did not load (the renderer draws a placeholder).
    bool modelFileFailed() const {
        modelAsset();
        return assetFailed_;
    }
    bool hasPart(std::string_view part) const;
    // Each returns false (and changes nothing) when the model has no part of that name.
    bool setPartPose(std::string_view part, Vec3 localPosition, Quat localRotation, Vec3 localScale = Vec3(1));
    // The rest pose's position and scale with another rotation (a wheel turning, a door opening).
    bool setPartRotation(std::string_view part, Quat localRotation);
    bool resetPartPose(std::string_view part);
    bool setPartVisible(std::string_view part, bool visible);
    bool setPartEmissive(std::string_view part, float intensity);
    bool setPartEmissiveColor(std::string_view part, Vec3 linearColor);
    bool setMaterialTint(std::string_view material, Color color);
    void clearOverrides();
    void showPart(const std::string& part) { setPartVisible(part, true); }
    void hidePart(const std::string& part) { setPartVisible(part, false); }

    // For the renderer: the overrides with their nodes resolved against modelAsset(), and a count
    // that changes with every change to them.
    const std::vector<PartOverride>& partOverrides() const;
    const std::vector<MaterialTint>& materialTints() const { return materialTints_; }
    uint64_t overridesVersion() const { return overridesVersion_; }

private:
    PartOverride* overrideFor(std::string_view part);

    mutable std::shared_ptr<const ModelAsset> asset_;
    mutable std::string assetName_;
    mutable bool assetLooked_ = false;
    mutable bool assetFailed_ = false;
    mutable std::vector<PartOverride> overrides_;
    mutable const ModelAsset* overridesResolvedFor_ = nullptr;
    std::vector<MaterialTint> materialTints_;
    uint64_t overridesVersion_ = 0;
};

// A deforming character mesh; drawn like a MeshRenderer, posed from the object's Animator.
class SkinnedMeshRenderer : public MeshRenderer {
public:
    static void describe(Describe<SkinnedMeshRenderer>& d) { d.base<MeshRenderer>(); }
};

} // namespace siren
