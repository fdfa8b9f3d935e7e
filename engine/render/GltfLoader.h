#pragma once
// Reads a glTF 2.0 binary (.glb) held in memory into a ModelAsset (see ModelAsset.h for the frame
// and units). The file is content from outside: every index, count and range in it is checked
// before it is used, and anything wrong is one error "FILE: what is wrong" with nothing returned.
// Only what the game draws is read: triangle meshes with positions, normals, one UV set and vertex
// colours; base colour and emissive (factors, textures, KHR_materials_emissive_strength); alpha
// mode; the node tree. Animations, skins, cameras and morph targets are ignored; a file that
// requires an extension we do not read, or refers to files outside itself, is refused; the one
// exception is an image shared from the textures folder (../textures/NAME.png), which is named in
// the asset for the renderer to read once for all models.
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/ModelAsset.h"

namespace siren {

// What a model may hold; beyond these a file is refused as absurd rather than loaded slowly.
struct GltfLimits {
    static constexpr size_t kMaxFileBytes = 32u << 20;
    static constexpr size_t kMaxNodes = 4096;
    static constexpr size_t kMaxMeshes = 1024;
    static constexpr size_t kMaxPrimitives = 4096;
    static constexpr size_t kMaxMaterials = 1024;
    static constexpr size_t kMaxImages = 64;
    static constexpr size_t kMaxVertices = 1u << 20;  // the whole model
    static constexpr size_t kMaxTriangles = 1u << 20; // the whole model
    static constexpr int kMaxImageSide = 4096;        // pixels
    static constexpr int kMaxJsonDepth = 64;
};

// Null with `error` set ("FILE: ...") when the bytes are not a model we can draw.
std::shared_ptr<ModelAsset> readGlbModel(std::string_view bytes, const std::string& file, std::string& error);

} // namespace siren
