/*
 * Looks up nodes and materials by name, builds rest-pose matrices and counts triangles for a
 * loaded model.
 */
#include "engine/render/ModelAsset.h"

namespace siren {

Mat4 ModelNode::restMatrix() const {
    // Scale acts first, then rotation, then translation: with scale 2, no rotation and translation
    // (1, 0, 0), the point (1, 0, 0) goes to (3, 0, 0).
    return glm::scale(glm::translate(Mat4(1), translation) * glm::mat4_cast(rotation), scale);
}

int ModelAsset::findNode(std::string_view nodeName) const {
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].name == nodeName) return int(i);
    return -1;
}

int ModelAsset::findMaterial(std::string_view materialName) const {
    for (size_t i = 0; i < materials.size(); ++i)
        if (materials[i].name == materialName) return int(i);
    return -1;
}

std::vector<Mat4> ModelAsset::restMatrices() const {
    std::vector<Mat4> out(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        Mat4 local = nodes[i].restMatrix();
        // The parent's matrix is already final because parents are stored before their children.
        out[i] = nodes[i].parent >= 0 ? out[size_t(nodes[i].parent)] * local : local;
    }
    return out;
}

size_t ModelAsset::triangleCount() const {
    size_t n = 0;
    // Counted per node: a mesh used by two nodes counts twice.
    for (const ModelNode& node : nodes)
        if (node.mesh >= 0)
            for (const ModelPrimitive& p : meshes[size_t(node.mesh)].primitives) n += p.indices.size() / 3;
    return n;
}

} // namespace siren
