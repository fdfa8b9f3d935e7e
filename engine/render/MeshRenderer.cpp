/*
 * Resolves a model name to its loaded asset and keeps one object's changes to named parts and
 * materials. The part setters go through overrideFor, which finds the part in the current asset,
 * raises the version count and returns the existing override or a new one; each setter then writes
 * its own fields. The asset and the node indices in the overrides are cached, and are refreshed
 * when the name or the asset is no longer the one they were taken from.
 */
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/ModelAssets.h"

namespace siren {

const ModelAsset* MeshRenderer::modelAsset() const {
    // assetLooked_ covers the first call: an empty `model` would otherwise match the still empty
    // assetName_ and never be looked up.
    if (!assetLooked_ || assetName_ != model) {
        const ModelAssets::Entry& e = ModelAssets::of(gameObject().world()).lookup(model);
        asset_ = e.asset;
        assetFailed_ = e.kind == ModelAssets::Kind::BadFile;
        assetName_ = model;
        assetLooked_ = true;
    }
    return asset_.get();
}

const std::vector<PartOverride>& MeshRenderer::partOverrides() const {
    const ModelAsset* a = modelAsset();
    if (overridesResolvedFor_ != a) {
        // An override whose part is missing from the new model stays in the list with node -1, and
        // takes effect again if a later model has that part.
        for (PartOverride& o : overrides_) o.node = a ? a->findNode(o.part) : -1;
        overridesResolvedFor_ = a;
    }
    return overrides_;
}

bool MeshRenderer::hasPart(std::string_view part) const {
    const ModelAsset* a = modelAsset();
    return a && a->findNode(part) >= 0;
}

PartOverride* MeshRenderer::overrideFor(std::string_view part) {
    const ModelAsset* a = modelAsset();
    int node = a ? a->findNode(part) : -1;
    if (node < 0) return nullptr;
    partOverrides(); // nodes resolved against this model
    // Raised before the caller writes, so setting the same value again also counts as a change.
    ++overridesVersion_;
    for (PartOverride& o : overrides_)
        if (o.part == part) return &o;
    PartOverride o;
    o.part = std::string(part);
    o.node = node;
    // A new override starts from the rest pose, so one made for visibility or light alone holds
    // the part's own pose.
    const ModelNode& n = a->nodes[size_t(node)];
    o.position = n.translation;
    o.rotation = n.rotation;
    o.scale = n.scale;
    overrides_.push_back(std::move(o));
    // The pointer leads into the vector and holds only until another override is added or the list
    // is cleared.
    return &overrides_.back();
}

bool MeshRenderer::setPartPose(std::string_view part, Vec3 localPosition, Quat localRotation, Vec3 localScale) {
    PartOverride* o = overrideFor(part);
    if (!o) return false;
    o->posed = true;
    o->position = localPosition;
    o->rotation = localRotation;
    o->scale = localScale;
    return true;
}

bool MeshRenderer::setPartRotation(std::string_view part, Quat localRotation) {
    PartOverride* o = overrideFor(part);
    if (!o) return false;
    // The node index is valid here because overrideFor has just resolved it. A position or scale
    // from an earlier setPartPose gives way to the rest pose.
    const ModelNode& n = modelAsset()->nodes[size_t(o->node)];
    o->posed = true;
    o->position = n.translation;
    o->scale = n.scale;
    o->rotation = localRotation;
    return true;
}

bool MeshRenderer::resetPartPose(std::string_view part) {
    PartOverride* o = overrideFor(part);
    if (!o) return false;
    // Only the pose is dropped; visibility and emissive changes stay.
    o->posed = false;
    return true;
}

bool MeshRenderer::setPartVisible(std::string_view part, bool visible) {
    PartOverride* o = overrideFor(part);
    if (!o) return false;
    o->visible = visible;
    return true;
}

bool MeshRenderer::setPartEmissive(std::string_view part, float intensity) {
    PartOverride* o = overrideFor(part);
    if (!o) return false;
    // NaN and infinity become 1, the model's own intensity; -2 becomes 0.
    o->emissiveIntensity = std::isfinite(intensity) ? std::max(intensity, 0.0f) : 1.0f;
    return true;
}

bool MeshRenderer::setPartEmissiveColor(std::string_view part, Vec3 linearColor) {
    PartOverride* o = overrideFor(part);
    if (!o) return false;
    o->recolored = true;
    o->emissiveColor = glm::max(linearColor, Vec3(0));
    return true;
}

bool MeshRenderer::setMaterialTint(std::string_view material, Color color) {
    const ModelAsset* a = modelAsset();
    if (!a || a->findMaterial(material) < 0) return false;
    ++overridesVersion_;
    for (MaterialTint& t : materialTints_)
        if (t.material == material) {
            t.color = color;
            return true;
        }
    materialTints_.push_back({std::string(material), color});
    return true;
}

void MeshRenderer::clearOverrides() {
    overrides_.clear();
    materialTints_.clear();
    ++overridesVersion_;
}

} // namespace siren
