#pragma once
// Draws the World's meshes from the active camera: solid parts instanced by (mesh part, material),
// lit by a directional sun with hemisphere ambient and distance fog, then the sky gradient where
// nothing was drawn (one pass over the uncovered pixels only), then transparent parts far to near.
// No post passes: llvmpipe is fill-rate bound. Needs a current GL 3.3 core (or ES 3.0) context.
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/render/DrawList.h"
#include "app/render/GlApi.h"
#include "app/render/MaterialLibrary.h"
#include "app/render/ModelLibrary.h"

namespace siren {

class World;

struct Lighting {
    Vec3 sunDirection = glm::normalize(Vec3(0.35f, 0.8f, 0.45f)); // towards the sun
    Vec3 sunColor{0.78f, 0.74f, 0.66f};
    Vec3 skyAmbient{0.42f, 0.46f, 0.52f};
    Vec3 groundAmbient{0.24f, 0.22f, 0.20f};
    Vec3 skyZenith{0.26f, 0.47f, 0.80f};
    Vec3 skyHorizon{0.72f, 0.80f, 0.88f};
    float fogDensity = 0.0032f; // per metre; about half faded at 260 m
};

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Loads the GL entry points, builds the shaders and reads assetRoot/materials.json (problems
    // there are logged; the defaults stand in). False with `error` when GL is not usable.
    bool init(GlProcLoader loader, ShaderDialect dialect, const std::filesystem::path& assetRoot, std::string& error);
    // Releases GL objects; call while the context is still current.
    void shutdown();

    // Draws into the current framebuffer, `width` x `height` pixels.
    void render(World& world, int width, int height);
    // Only clears (the UI covers the whole screen: drawing the world would be wasted fill).
    void clear(int width, int height);
    // The framebuffer's pixels as RGBA rows from the top.
    bool readPixels(int width, int height, std::vector<uint8_t>& rgba) const;

    const DrawStats& stats() const { return list_.stats(); }
    MaterialLibrary& materials() { return materials_; }
    ModelLibrary& models() { return models_; }
    Lighting& lighting() { return lighting_; }

private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei count = 0;
    };
    const GpuMesh& gpuMesh(const ModelPart& part);
    void drawInstances(const ModelPart& part, size_t firstInstance, size_t count);
    void drawSky(const ViewSetup& view);

    bool ready_ = false;
    ModelLibrary models_;
    MaterialLibrary materials_;
    DrawList list_;
    Lighting lighting_;
    // Batches whose objects all fit in this radius (m) take the fog at their corners: across a face
    // that size the fog barely bends (it is under 10 % within 100 m).
    static constexpr float kVertexFogRadius = 60;
    // Where a mesh program's uniforms are (the uniforms one of them lacks are -1 and ignored).
    struct MeshUniforms {
        GLuint program = 0;
        GLint viewProj = -1, eye = -1, sunDir = -1, sunColor = -1, skyAmbient = -1, groundAmbient = -1, fogColor = -1,
              fogDensity = -1;
    };
    void setMeshUniforms(const MeshUniforms& uniforms, const ViewSetup& view);

    GLuint meshProgram_ = 0, vertexFogProgram_ = 0, skyProgram_ = 0;
    MeshUniforms meshUniforms_, vertexFogUniforms_;
    GLuint instanceBuffer_ = 0;
    size_t instanceCapacity_ = 0;
    static constexpr int kSkyColumns = 16, kSkyRows = 12;
    GLuint skyVao_ = 0, skyVbo_ = 0, skyIbo_ = 0;
    GLsizei skyIndexCount_ = 0;
    std::unordered_map<const ModelPart*, GpuMesh> meshes_;
    std::vector<InstanceData> frameInstances_;
    std::vector<size_t> batchStart_;

    struct {
        GLint invViewProj, zenith, horizon, sunDir, ground;
    } su_{};
};

} // namespace siren
