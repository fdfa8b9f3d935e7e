#pragma once
// A model read from a glTF 2.0 binary (assets/models/*.glb), on the CPU side: its node tree with
// the part names, its meshes, materials and (still encoded) images. Nothing here needs GL, so game
// components find and move named parts (wheels, light bars, doors) in headless runs too; the app's
// renderer uploads the meshes and images and draws them.
//
// Frame: the game's (Y up, +Z forward, +X right). glTF models face +Z with +X to their left, so the
// loader mirrors X (x -> -x, triangle winding reversed): a part at x = +0.78 in the file is at
// x = -0.78 here. Rotations are mirrored to match (quaternion (x, y, z, w) -> (x, -y, -z, w)).
// Colours and factors are linear, as glTF stores them; images are sRGB-encoded PNG (or JPEG).
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace siren {

// sRGB transfer curve (the one images are stored in) and back.
inline float srgbToLinear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
inline float linearToSrgb(float c) {
    c = glm::clamp(c, 0.0f, 1.0f);
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

// One corner of a mesh, in the layout the renderer uploads. `color` is RGBA8 with the colour
// sRGB-encoded as in an image (8 bits keep the dark shades apart that way; alpha is linear), white
// when the mesh has none. The city's batches bake their occlusion into it.
struct MeshVertex {
    Vec3 position{0};
    Vec3 normal{0, 1, 0};
    Vec2 uv{0};
    uint32_t color = 0xffffffffu; // R in the lowest byte
};

// Packs a linear colour into MeshVertex::color.
inline uint32_t packColor(Vec4 linear) {
    auto b = [](float v) { return uint32_t(glm::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return b(linearToSrgb(linear.r)) | b(linearToSrgb(linear.g)) << 8 | b(linearToSrgb(linear.b)) << 16 | b(linear.a) << 24;
}
inline Vec4 unpackColor(uint32_t c) {
    auto f = [](uint32_t v) { return srgbToLinear(float(v & 255) / 255.0f); };
    return Vec4(f(c), f(c >> 8), f(c >> 16), float(c >> 24) / 255.0f);
}

enum class AlphaMode : uint8_t { Opaque, Mask, Blend };
enum class TextureWrap : uint8_t { Repeat, Clamp, Mirror };

struct ModelImage {
    std::string name;
    std::vector<uint8_t> bytes; // the encoded file (PNG or JPEG) held in the model; decoded by the renderer
    // Or, for an image shared by many models, its file name under the assets' textures folder
    // ("livery_police.png", from the URI "../textures/livery_police.png"); `bytes` is empty then.
    std::string sharedTexture;
};

struct ModelTexture {
    int image = -1; // into ModelAsset::images
    TextureWrap wrapS = TextureWrap::Repeat, wrapT = TextureWrap::Repeat;
};

struct ModelMaterial {
    std::string name;
    Vec4 baseColor{1};        // linear, times the texture
    int baseColorTexture = -1; // into ModelAsset::textures
    Vec3 emissive{0};         // linear, times the emissive strength; times the texture
    int emissiveTexture = -1;
    AlphaMode alphaMode = AlphaMode::Opaque;
    float alphaCutoff = 0.5f;
    bool doubleSided = false;
};

struct ModelPrimitive {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices; // triangles
    int material = -1;             // into ModelAsset::materials; -1: the default material
    Vec3 boundsMin{0}, boundsMax{0};
};

struct ModelMesh {
    std::string name;
    std::vector<ModelPrimitive> primitives;
};

// A named part. Nodes are stored parents first, so one pass in index order can compute every
// node's matrix from its parent's.
struct ModelNode {
    std::string name;
    int parent = -1;
    std::vector<int> children;
    int mesh = -1; // into ModelAsset::meshes
    // The rest pose, relative to the parent.
    Vec3 translation{0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1};
    Mat4 restMatrix() const;
};

struct ModelAsset {
    std::string name; // as the MeshRenderer names it
    std::string file; // for messages
    std::vector<ModelNode> nodes;
    std::vector<ModelMesh> meshes;
    std::vector<ModelMaterial> materials;
    std::vector<ModelTexture> textures;
    std::vector<ModelImage> images;
    // In model space, rest pose.
    Vec3 boundsMin{0}, boundsMax{0};
    Vec3 boundsCenter{0};
    float boundsRadius = 0;

    // The first node of that name, -1 when there is none.
    int findNode(std::string_view nodeName) const;
    int findMaterial(std::string_view materialName) const;
    // Model-space matrices of every node in the rest pose.
    std::vector<Mat4> restMatrices() const;
    size_t triangleCount() const;
};

} // namespace siren
