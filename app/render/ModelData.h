#pragma once
// Meshes on the CPU side as the renderer draws them. A model is a set of parts:
// - procedural models (ModelBuilder): each part owns its mesh, takes the material in its slot of
//   the MeshRenderer's list, and may hang from a joint that the renderer turns to pose a character;
// - model files (ModelAsset): each part is one primitive of one node, drawing the file's mesh and
//   material, placed by the node's matrix (and the MeshRenderer's part overrides).
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/ModelAsset.h"

namespace siren {

using Vertex = MeshVertex;

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
};

// Limbs a procedural pose can turn (about the X axis, through the pivot).
enum class Joint : uint8_t { None, LeftLeg, RightLeg, LeftArm, RightArm };

// Where a lit part glows, in the part's own space.
struct GlowSpot {
    Vec3 center{0};
    float radius = 0;
};

struct ModelPart {
    MeshData mesh;                             // procedural parts
    const ModelPrimitive* primitive = nullptr; // parts of a model file (mesh is then empty)
    int materialSlot = 0; // procedural: slot in the MeshRenderer's list; file: its material (-1 default)
    int node = -1;        // file: the node the part hangs from
    Joint joint = Joint::None;
    Vec3 pivot{0};
    // Fine detail: left out when the object is far away for its size.
    bool detail = false;
    // In the part's own space (before the node or joint matrix).
    Vec3 boundsCenter{0};
    float boundsRadius = 0;
    // Its bounds; for a pair of lamps either side of the part's centre line (a model file's
    // headlights, tail and brake lights) the middle of each lamp, so each glows on its own.
    GlowSpot glows[2];
    int glowCount = 0;

    const std::vector<Vertex>& vertices() const { return primitive ? primitive->vertices : mesh.vertices; }
    const std::vector<uint32_t>& indices() const { return primitive ? primitive->indices : mesh.indices; }
    // Identifies the vertex data: parts of two nodes sharing a primitive share one GPU mesh.
    const void* meshKey() const { return primitive ? static_cast<const void*>(primitive) : static_cast<const void*>(&mesh); }
};

struct ModelData {
    std::string name;
    std::vector<ModelPart> parts;
    const ModelAsset* asset = nullptr; // the file behind the parts, if any
    bool placeholder = false;          // drawn for a model file that did not load
    // Bounding sphere in model space (poses included), for culling; the box of the rest pose.
    Vec3 boundsCenter{0};
    float boundsRadius = 0;
    Vec3 boundsMin{0}, boundsMax{0};
    int slotCount() const {
        int n = 0;
        for (auto& p : parts) n = p.materialSlot + 1 > n ? p.materialSlot + 1 : n;
        return n;
    }
};

// The bounding sphere of a part's vertices.
void computePartBounds(ModelPart& part);

// The largest scale along a matrix's axes (what a bounding radius grows by).
inline float maxScale(const Mat4& m) {
    return std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
}

} // namespace siren
