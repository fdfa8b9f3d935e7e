#pragma once
// The nodes of a model file as one object shows them: model-space matrices with the
// MeshRenderer's pose overrides, and per node whether it shows and how its emissive light is
// changed (a hidden node hides everything below it; emissive intensities multiply down the tree,
// the nearest colour override wins).
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace siren {

struct ModelAsset;
class MeshRenderer;

struct PosedNodes {
    std::vector<Mat4> matrix;
    std::vector<uint8_t> visible;
    std::vector<float> emissiveScale;
    std::vector<uint8_t> recolored;
    std::vector<Vec3> emissiveColor; // where recolored
};

void poseNodes(const ModelAsset& asset, const MeshRenderer& renderer, PosedNodes& out);

} // namespace siren
