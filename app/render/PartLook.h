#pragma once
// How one part of one object looks: its colour and emissive light in linear terms, how it blends,
// and which textures it samples, from the part's material (a model file's own, or the
// MeshRenderer's named material by slot) and the renderer's tint and overrides.
#include "engine/core/Math.h"

namespace siren {

class MeshRenderer;
class MaterialLibrary;
struct Material;
struct ModelData;
struct ModelPart;

struct PartLook {
    bool drawn = true;  // false: nothing to draw it with (an empty material list)
    Vec4 color{1};      // linear, tint included
    Vec3 emissive{0};   // linear (before node overrides)
    bool blend = false; // see-through: drawn after the solid things, far to near
    bool mask = false;  // cut-out at `cutoff`
    float cutoff = 0.5f;
    bool doubleSided = false;
    int baseTexture = -1, emissiveTexture = -1; // a model file's textures
    const Material* library = nullptr;          // the materials.json entry used, if any
};

PartLook partLook(const MeshRenderer& renderer, const ModelData& model, const ModelPart& part, MaterialLibrary& materials);

} // namespace siren
