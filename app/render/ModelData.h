#pragma once
// Meshes on the CPU side: what a model builder makes and the renderer uploads. A model is a set of
// parts; each part is drawn with the material in its slot of the MeshRenderer's list, and may hang
// from a joint that the renderer turns to pose a character.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace siren {

struct Vertex {
    Vec3 position;
    Vec3 normal;
};

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
};

// Limbs a procedural pose can turn (about the X axis, through the pivot).
enum class Joint : uint8_t { None, LeftLeg, RightLeg, LeftArm, RightArm };

struct ModelPart {
    MeshData mesh;
    int materialSlot = 0;
    Joint joint = Joint::None;
    Vec3 pivot{0};
    // Fine detail (window panes): left out when the object is far away for its size.
    bool detail = false;
};

struct ModelData {
    std::string name;
    std::vector<ModelPart> parts;
    // Bounding sphere in model space (poses included), for culling.
    Vec3 boundsCenter{0};
    float boundsRadius = 0;
    int slotCount() const {
        int n = 0;
        for (auto& p : parts) n = p.materialSlot + 1 > n ? p.materialSlot + 1 : n;
        return n;
    }
};

} // namespace siren
