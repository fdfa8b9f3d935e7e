#pragma once
// Textures on the GPU. Images (PNG, or JPEG inside model files) are decoded with stb_image and
// uploaded as they are stored, sRGB-encoded, with mip levels made here by averaging in linear light
// (so distant texels do not darken); the shaders multiply encoded texels by encoded light, which
// needs no conversion per pixel (see Shaders.h). A model file's textures are uploaded when first
// drawn; the city's atlas is one texture array holding a layer per textured material of
// materials.json (layer 0 is plain white), so a whole chunk of the city draws with one texture.
// A bad image is one error naming its file and is drawn as a magenta and black checker. Every
// byte held on the GPU is counted for the benchmark's figure.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/render/GlApi.h"
#include "engine/render/ModelAsset.h"

namespace siren {

class MaterialLibrary;

struct DecodedImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

// Decodes a PNG or JPEG held in memory to RGBA8. False with `error` for a bad or absurdly large image.
bool decodeImage(const std::vector<uint8_t>& bytes, DecodedImage& out, std::string& error);
// A copy scaled to `size` x `size` (box-filtered down, bilinear up).
DecodedImage resizedImage(const DecodedImage& in, int size);
// The image and its mip levels down to 1 x 1, each half the last, averaged in linear light (alpha
// linearly as it is).
std::vector<DecodedImage> mipChain(const DecodedImage& image);

// Which layer of the city's atlas each texture file is, from the materials that name one.
struct AtlasLayout {
    static constexpr int kLayerSize = 256; // pixels a side
    std::vector<std::string> files;         // layer i + 1 (layer 0 is white)
    // The layer of a material's texture, 0 for none.
    int layerOf(const std::string& textureFile) const;
    static AtlasLayout fromMaterials(const MaterialLibrary& materials);
};

class Textures {
public:
    // Makes the built-in textures and the city's atlas (reading its files under assetRoot/textures).
    void init(const std::filesystem::path& assetRoot, const MaterialLibrary& materials);
    void release();

    GLuint white() const { return white_; }
    GLuint spot() const { return spot_; } // the soft round spot of shadows, glows and particles
    GLuint atlas() const { return atlas_; }
    const AtlasLayout& atlasLayout() const { return layout_; }
    // A model file's texture, uploaded on first use (the checker when its image is bad). An image
    // the model shares from the textures folder is read and uploaded once for all models.
    GLuint modelTexture(const ModelAsset& asset, int texture);
    // Bytes held on the GPU, mip levels included.
    size_t bytes() const { return bytes_; }

private:
    GLuint upload(const DecodedImage& image, TextureWrap wrapS, TextureWrap wrapT);

    GLuint white_ = 0, checker_ = 0, spot_ = 0, atlas_ = 0;
    AtlasLayout layout_;
    GLuint sharedTexture(const std::string& file, TextureWrap wrapS, TextureWrap wrapT);

    std::filesystem::path textureFolder_;
    std::map<std::pair<const ModelAsset*, int>, GLuint> modelTextures_;
    std::map<std::string, GLuint> sharedTextures_; // by file name and wrap modes
    std::vector<GLuint> owned_;
    size_t bytes_ = 0;
};

} // namespace siren
