/*
 * Turns image bytes into mip-mapped GL textures. Bytes become RGBA8 in decodeImage, mipChain adds
 * the smaller levels, and upload or the atlas loop in init sends them to the GPU. init has to run
 * before modelTexture, which falls back on the white and checker textures made there and finds
 * shared images through the folder stored there. Texture ids are cached under a key even when the
 * image failed, so a bad one is not decoded again at each draw. Ids made by upload collect in
 * owned_, which release deletes together with the atlas, and bytes_ sums the texel data sent.
 */
#include "app/render/Textures.h"

#include <stb_image.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <set>

#include "app/render/MaterialLibrary.h"
#include "engine/core/Log.h"
#include "engine/render/GltfLoader.h"
#include "engine/scene/SceneLoader.h"

namespace siren {

namespace {

GLint glWrap(TextureWrap w) {
    switch (w) {
    case TextureWrap::Clamp: return GL_CLAMP_TO_EDGE;
    case TextureWrap::Mirror: return GL_MIRRORED_REPEAT;
    // Repeat leaves the switch and shares the final return, which also covers a value outside the
    // enum.
    case TextureWrap::Repeat: break;
    }
    return GL_REPEAT;
}

// The callback packs a colour with red in the lowest byte and alpha in the highest. Shifting by 8
// * k writes R, G, B, A in that order on any machine: 0xffff00ff becomes ff, 00, ff, ff, an opaque
// magenta.
DecodedImage filled(int w, int h, uint32_t (*pixel)(int x, int y)) {
    DecodedImage im;
    im.width = w;
    im.height = h;
    im.rgba.resize(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t c = pixel(x, y);
            for (int k = 0; k < 4; ++k) im.rgba[(size_t(y) * size_t(w) + size_t(x)) * 4 + size_t(k)] = uint8_t(c >> (8 * k));
        }
    return im;
}

DecodedImage checkerImage() {
    // Halving the coordinates makes cells of 2 x 2 pixels: (1, 1) gives 0 and is magenta, (2, 1)
    // gives 1 and is black.
    return filled(8, 8, [](int x, int y) { return ((x / 2 + y / 2) % 2) ? 0xff000000u : 0xffff00ffu; });
}

} // namespace

bool decodeImage(const std::vector<uint8_t>& bytes, DecodedImage& out, std::string& error) {
    // stb_image takes the length as an int, so a larger size must be turned away before the casts
    // below.
    if (bytes.empty() || bytes.size() > size_t(INT_MAX)) {
        error = "not an image (no bytes)";
        return false;
    }
    int w = 0, h = 0, comp = 0;
    // This reads just the header, so the size limit is checked before a full decode allocates
    // memory for the pixels.
    if (!stbi_info_from_memory(bytes.data(), int(bytes.size()), &w, &h, &comp)) {
        error = std::string("not a readable PNG or JPEG (") + (stbi_failure_reason() ? stbi_failure_reason() : "unknown") + ")";
        return false;
    }
    if (w <= 0 || h <= 0 || w > GltfLimits::kMaxImageSide || h > GltfLimits::kMaxImageSide) {
        error = std::to_string(w) + "x" + std::to_string(h) + " pixels (at most " + std::to_string(GltfLimits::kMaxImageSide) +
                " a side)";
        return false;
    }
    // The last argument asks for four channels whatever the file holds, so the buffer is w * h * 4
    // bytes; comp still receives the file's own channel count.
    unsigned char* px = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &comp, 4);
    if (!px) {
        error = std::string("the image does not decode (") + (stbi_failure_reason() ? stbi_failure_reason() : "unknown") + ")";
        return false;
    }
    // The output is written only once decoding has worked, so a failed call leaves the caller's
    // image as it was.
    out.width = w;
    out.height = h;
    out.rgba.assign(px, px + size_t(w) * size_t(h) * 4);
    stbi_image_free(px);
    return true;
}

// Averages the stored bytes as they are, with no conversion to linear light, unlike mipChain. The
// two sides scale separately, so an image that is not square is stretched.
DecodedImage resizedImage(const DecodedImage& in, int size) {
    DecodedImage out;
    out.width = out.height = size;
    out.rgba.resize(size_t(size) * size_t(size) * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The source area under this pixel, averaged (at least one sample).
            float x0 = float(x) * float(in.width) / float(size), x1 = float(x + 1) * float(in.width) / float(size);
            float y0 = float(y) * float(in.height) / float(size), y1 = float(y + 1) * float(in.height) / float(size);
            // The range is widened to whole source pixels, each with equal weight. Going from 512
            // to 256, pixel 3 averages columns 6 and 7; going from 8 to 256, pixels 0 to 31 all
            // take column 0, so the checker keeps its hard edges.
            int sx0 = int(x0), sx1 = std::max(sx0 + 1, int(std::ceil(x1))), sy0 = int(y0), sy1 = std::max(sy0 + 1, int(std::ceil(y1)));
            float sum[4] = {0, 0, 0, 0};
            int n = 0;
            for (int sy = sy0; sy < sy1 && sy < in.height; ++sy)
                for (int sx = sx0; sx < sx1 && sx < in.width; ++sx, ++n)
                    for (int k = 0; k < 4; ++k) sum[k] += in.rgba[(size_t(sy) * size_t(in.width) + size_t(sx)) * 4 + size_t(k)];
            // n counts source pixels, not channels. Adding 0.5 rounds to the nearest byte, since
            // the cast alone would cut the fraction off.
            for (int k = 0; k < 4; ++k)
                out.rgba[(size_t(y) * size_t(size) + size_t(x)) * 4 + size_t(k)] = uint8_t(sum[k] / float(std::max(n, 1)) + 0.5f);
        }
    return out;
}

std::vector<DecodedImage> mipChain(const DecodedImage& image) {
    // Built on the first call and kept: a byte has just 256 values, so a lookup replaces the
    // conversion for each texel read.
    static const auto toLinear = [] {
        std::array<float, 256> t{};
        for (int i = 0; i < 256; ++i) t[size_t(i)] = srgbToLinear(float(i) / 255.0f);
        return t;
    }();
    std::vector<DecodedImage> chain{image};
    // Sides halve rounding down and stop at 1, so 8 x 2 gives 4 x 1, 2 x 1 and 1 x 1. GL expects
    // these very sizes, and a full chain, before it samples a mip-mapped texture.
    while (chain.back().width > 1 || chain.back().height > 1) {
        // This reference points into chain and may dangle after the push_back below, so the new
        // level is finished first.
        const DecodedImage& a = chain.back();
        DecodedImage b;
        b.width = std::max(1, a.width / 2);
        b.height = std::max(1, a.height / 2);
        b.rgba.resize(size_t(b.width) * size_t(b.height) * 4);
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x) {
                float sum[4] = {0, 0, 0, 0};
                int n = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) {
                        // When one side is already 1, the second sample would lie outside the
                        // image; the clamp reads the same texel twice instead.
                        int sx = std::min(2 * x + dx, a.width - 1), sy = std::min(2 * y + dy, a.height - 1);
                        const uint8_t* p = &a.rgba[(size_t(sy) * size_t(a.width) + size_t(sx)) * 4];
                        // Two white and two black texels average to 0.5 in linear light, which
                        // encodes to about 188 rather than the 128 a plain byte average gives.
                        for (int k = 0; k < 3; ++k) sum[k] += toLinear[p[k]];
                        sum[3] += p[3];
                        ++n;
                    }
                uint8_t* q = &b.rgba[(size_t(y) * size_t(b.width) + size_t(x)) * 4];
                for (int k = 0; k < 3; ++k) q[k] = uint8_t(linearToSrgb(sum[k] / float(n)) * 255.0f + 0.5f);
                q[3] = uint8_t(sum[3] / float(n) + 0.5f);
            }
        chain.push_back(std::move(b));
    }
    return chain;
}

// Position i in the list is layer i + 1. A name that is not in the list gets 0, the white layer,
// just as an empty one does.
int AtlasLayout::layerOf(const std::string& textureFile) const {
    if (textureFile.empty()) return 0;
    for (size_t i = 0; i < files.size(); ++i)
        if (files[i] == textureFile) return int(i) + 1;
    return 0;
}

AtlasLayout AtlasLayout::fromMaterials(const MaterialLibrary& materials) {
    AtlasLayout layout;
    std::set<std::string> seen;
    for (size_t i = 0; i < materials.size(); ++i) {
        const std::string& t = materials.at(int(i)).texture;
        // The set drops repeats, so materials sharing a file share a layer, numbered by first
        // appearance. With the white layer, 255 files make 256 layers, the least an OpenGL ES 3
        // device must support.
        if (!t.empty() && seen.insert(t).second && layout.files.size() < 255) layout.files.push_back(t);
    }
    return layout;
}

GLuint Textures::upload(const DecodedImage& im, TextureWrap wrapS, TextureWrap wrapT) {
    GLuint t = 0;
    gl.GenTextures(1, &t);
    gl.BindTexture(GL_TEXTURE_2D, t);
    // The rows have no padding between them, and this says so whatever alignment was set before.
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    std::vector<DecodedImage> levels = mipChain(im);
    for (size_t l = 0; l < levels.size(); ++l) {
        gl.TexImage2D(GL_TEXTURE_2D, GLint(l), GL_RGBA8, levels[l].width, levels[l].height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                      levels[l].rgba.data());
        bytes_ += levels[l].rgba.size();
    }
    // Nearest mip level, filtered within it: half the texel reads of blending two levels.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, glWrap(wrapS));
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, glWrap(wrapT));
    gl.BindTexture(GL_TEXTURE_2D, 0);
    // Being listed here is what gets the texture deleted in release.
    owned_.push_back(t);
    return t;
}

void Textures::init(const std::filesystem::path& assetRoot, const MaterialLibrary& materials) {
    white_ = upload(filled(1, 1, [](int, int) { return 0xffffffffu; }), TextureWrap::Repeat, TextureWrap::Repeat);
    checker_ = upload(checkerImage(), TextureWrap::Repeat, TextureWrap::Repeat);
    spot_ = upload(filled(64, 64,
                          [](int x, int y) {
                              // Pixel centres map to -1..1 around the middle of the image. At half
                              // the radius a is 0.5 and the alpha byte 128; in the corners d
                              // exceeds 1 and the clamp makes them fully transparent.
                              float dx = (float(x) + 0.5f) / 32.0f - 1, dy = (float(y) + 0.5f) / 32.0f - 1;
                              float d = std::sqrt(dx * dx + dy * dy);
                              float a = std::clamp(1.0f - d, 0.0f, 1.0f);
                              a = a * a * (3 - 2 * a); // soft to the edge, solid in the middle
                              // The colour stays white even where alpha is 0, so filtering does
                              // not blend a dark rim into the edge.
                              return 0x00ffffffu | uint32_t(a * 255.0f + 0.5f) << 24;
                          }),
                   TextureWrap::Clamp, TextureWrap::Clamp);

    textureFolder_ = assetRoot / "textures";
    layout_ = AtlasLayout::fromMaterials(materials);
    const int size = AtlasLayout::kLayerSize, layers = int(layout_.files.size()) + 1;
    gl.GenTextures(1, &atlas_);
    gl.BindTexture(GL_TEXTURE_2D_ARRAY, atlas_);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    int levels = 0;
    // Allocates each level for all layers without filling it: 256 down to 1 makes 9 levels. The
    // layer count does not halve with the sides.
    for (int s = size; s >= 1; s /= 2, ++levels)
        gl.TexImage3D(GL_TEXTURE_2D_ARRAY, levels, GL_RGBA8, s, s, layers, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    for (int layer = 0; layer < layers; ++layer) {
        // Layer 0 keeps this white; the others replace it with their file or the checker.
        DecodedImage im = filled(size, size, [](int, int) { return 0xffffffffu; });
        if (layer > 0) {
            std::filesystem::path file = assetRoot / "textures" / layout_.files[size_t(layer - 1)];
            std::string bytes, error;
            bool ok = readAssetFile(file, bytes, error) && decodeImage(std::vector<uint8_t>(bytes.begin(), bytes.end()), im, error);
            if (!ok) {
                Log::error("texture " + file.string() + " is drawn as a checker: " + error);
                im = checkerImage();
            }
            // All layers of an array share one size, so the 8 x 8 checker is enlarged here too.
            if (im.width != size || im.height != size) im = resizedImage(im, size);
        }
        std::vector<DecodedImage> chain = mipChain(im);
        for (size_t l = 0; l < chain.size() && int(l) < levels; ++l) {
            gl.TexSubImage3D(GL_TEXTURE_2D_ARRAY, GLint(l), 0, 0, layer, chain[l].width, chain[l].height, 1, GL_RGBA,
                             GL_UNSIGNED_BYTE, chain[l].rgba.data());
            bytes_ += chain[l].rgba.size();
        }
    }
    gl.TexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // A layer repeats within itself, so tiled surfaces do not pick up texels from another
    // material.
    gl.TexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
    gl.TexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
    gl.BindTexture(GL_TEXTURE_2D_ARRAY, 0);
}

// An index outside the list, -1 included, means plain white. The cache key holds the asset's
// address, so an asset must stay where it is for as long as its entries are in use.
GLuint Textures::modelTexture(const ModelAsset& asset, int texture) {
    if (texture < 0 || size_t(texture) >= asset.textures.size()) return white_;
    auto key = std::make_pair(&asset, texture);
    auto it = modelTextures_.find(key);
    if (it != modelTextures_.end()) return it->second;
    const ModelTexture& t = asset.textures[size_t(texture)];
    DecodedImage im;
    std::string error;
    // Starting from the checker means a failing branch has only to log.
    GLuint id = checker_;
    if (t.image < 0 || size_t(t.image) >= asset.images.size())
        Log::error(asset.file + ": texture " + std::to_string(texture) + " has no image and is drawn as a checker");
    else if (const ModelImage& image = asset.images[size_t(t.image)]; !image.sharedTexture.empty())
        id = sharedTexture(image.sharedTexture, t.wrapS, t.wrapT);
    else if (decodeImage(image.bytes, im, error))
        id = upload(im, t.wrapS, t.wrapT);
    else
        Log::error(asset.file + ": image " + std::to_string(t.image) + " is drawn as a checker: " + error);
    // Stored for failures too, which keeps the error to one log line per texture.
    modelTextures_.emplace(key, id);
    return id;
}

GLuint Textures::sharedTexture(const std::string& file, TextureWrap wrapS, TextureWrap wrapT) {
    // Wrap modes belong to the GL texture itself, so one file used with two different modes needs
    // two uploads and two keys.
    const std::string key = file + '|' + std::to_string(int(wrapS)) + std::to_string(int(wrapT));
    auto it = sharedTextures_.find(key);
    if (it != sharedTextures_.end()) return it->second;
    const std::filesystem::path path = textureFolder_ / file;
    std::string bytes, error;
    DecodedImage im;
    GLuint id = checker_;
    if (readAssetFile(path, bytes, error) && decodeImage(std::vector<uint8_t>(bytes.begin(), bytes.end()), im, error))
        id = upload(im, wrapS, wrapT);
    else
        Log::error("texture " + path.string() + " is drawn as a checker: " + error);
    sharedTextures_.emplace(key, id);
    return id;
}

// The white, checker and spot textures are in owned_ already; the atlas is made outside upload and
// is deleted by itself. The caches are emptied as well because GL may hand out deleted ids again.
// A second call finds nothing to delete.
void Textures::release() {
    if (!owned_.empty()) gl.DeleteTextures(GLsizei(owned_.size()), owned_.data());
    if (atlas_) gl.DeleteTextures(1, &atlas_);
    owned_.clear();
    modelTextures_.clear();
    sharedTextures_.clear();
    white_ = checker_ = spot_ = atlas_ = 0;
    bytes_ = 0;
}

} // namespace siren
