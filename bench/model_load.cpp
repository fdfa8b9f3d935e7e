// Every model file and texture the game ships, read as the game reads them: each .glb under
// assets/models through the asset reader and the glTF reader, each PNG under assets/textures
// decoded with its mip levels (what the renderer uploads). The part of loading "GamePlay" with all
// of its art that does not depend on the GPU; goal with the rest of the load at most 1.5 s.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/render/Textures.h"
#include "engine/data/AssetFiles.h"
#include "engine/render/GltfLoader.h"

namespace {

const std::filesystem::path kAssets = SIREN_ASSETS;

std::vector<std::filesystem::path> filesIn(const std::filesystem::path& folder, const char* extension) {
    std::vector<std::filesystem::path> files;
    std::string error;
    siren::listAssetFolder(folder, extension, files, error);
    return files;
}

void BM_EveryModelFile(benchmark::State& state) {
    const auto files = filesIn(kAssets / "models", ".glb");
    size_t triangles = 0;
    for (auto _ : state) {
        triangles = 0;
        for (const auto& file : files) {
            std::string bytes, error;
            if (!siren::readAssetFile(file, bytes, error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            auto model = siren::readGlbModel(bytes, file.string(), error);
            if (!model) {
                state.SkipWithError(error.c_str());
                return;
            }
            triangles += model->triangleCount();
        }
    }
    state.counters["models"] = double(files.size());
    state.counters["triangles"] = double(triangles);
}
BENCHMARK(BM_EveryModelFile)->Unit(benchmark::kMillisecond);

void BM_EveryTextureWithMipLevels(benchmark::State& state) {
    auto files = filesIn(kAssets / "textures", ".png");
    for (const auto& file : filesIn(kAssets / "textures" / "city", ".png")) files.push_back(file);
    size_t pixels = 0;
    for (auto _ : state) {
        pixels = 0;
        for (const auto& file : files) {
            std::string bytes, error;
            siren::DecodedImage image;
            if (!siren::readAssetFile(file, bytes, error) ||
                !siren::decodeImage(std::vector<uint8_t>(bytes.begin(), bytes.end()), image, error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            for (const siren::DecodedImage& level : siren::mipChain(image)) pixels += level.rgba.size() / 4;
        }
    }
    state.counters["textures"] = double(files.size());
    state.counters["MB"] = double(pixels) * 4 / (1024.0 * 1024.0);
}
BENCHMARK(BM_EveryTextureWithMipLevels)->Unit(benchmark::kMillisecond);

} // namespace
