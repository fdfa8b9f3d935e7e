#pragma once
// Draws the World from the active camera, for a software rasterizer first. One frame:
//   1. the moving objects' solid parts and the near street furniture, instanced by (mesh,
//      textures), nearest first;
//   2. the static city as merged chunks (StaticBatches), nearest first, at their near or far level,
//      each with one draw per material group on the city's texture atlas;
//   3. the sky, on the pixels nothing covered;
//   4. shade: the ground shade under walls, blob shadows under vehicles and people, skid marks;
//   5. see-through parts, far to near; particles;
//   6. light: glows on bright lamps and pools under lit light bars, sparks.
// Lit by a directional sun with sky-hemisphere ambient, summed in linear light; distance fog. No
// pass over the full screen (llvmpipe is fill-rate bound) and no shadow map. Needs a current
// GL 3.3 core (or ES 3.0) context; the same shader sources build for both.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/render/DrawList.h"
#include "app/render/FrameEffects.h"
#include "app/render/GlApi.h"
#include "app/render/MaterialLibrary.h"
#include "app/render/ModelLibrary.h"
#include "app/render/StaticBatches.h"
#include "app/render/Textures.h"

namespace siren {

class World;

// Colours as the screen shows them; the renderer sums the light in linear terms.
struct Lighting {
    Vec3 sunDirection = glm::normalize(Vec3(0.35f, 0.8f, 0.45f)); // towards the sun
    Vec3 sunColor{0.86f, 0.82f, 0.74f};
    Vec3 skyAmbient{0.56f, 0.60f, 0.66f};
    Vec3 groundAmbient{0.40f, 0.38f, 0.35f};
    Vec3 skyZenith{0.26f, 0.47f, 0.80f};
    Vec3 skyHorizon{0.72f, 0.80f, 0.88f};
    float fogDensity = 0.0032f; // per metre; about half faded at 260 m
};

struct RenderStats : DrawStats {
    double textureMegabytes = 0;
    int blobShadows = 0;
    size_t mergedObjects = 0;
};

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Loads the GL entry points, builds the shaders, reads assetRoot/materials.json (problems
    // there are logged; the defaults stand in) and the city's atlas. False with `error` when GL is
    // not usable.
    bool init(GlProcLoader loader, ShaderDialect dialect, const std::filesystem::path& assetRoot, std::string& error);
    // Releases GL objects; call while the context is still current.
    void shutdown();

    // Draws into the current framebuffer, `width` x `height` pixels.
    void render(World& world, int width, int height);
    // Only clears (the UI covers the whole screen: drawing the world would be wasted fill).
    void clear(int width, int height);
    // The framebuffer's pixels as RGBA rows from the top.
    bool readPixels(int width, int height, std::vector<uint8_t>& rgba) const;

    // The last frame's figures.
    const RenderStats& stats() const { return stats_; }
    MaterialLibrary& materials() { return materials_; }
    ModelLibrary& models() { return models_; }
    Lighting& lighting() { return lighting_; }

private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei count = 0;  // indices of one order
        int orders = 1;     // the index buffer holds this many orders of the triangles (ViewOrders.h)
        GLenum indexType = GL_UNSIGNED_INT;
    };
    struct MeshProgram {
        GLuint program = 0;
        GLint viewProj = -1, eye = -1, sunDir = -1, sunColor = -1, skyAmbient = -1, groundAmbient = -1, fogColor = -1,
              fogDensity = -1, alphaCutoff = -1;
        uint64_t frameSet = 0; // the frame its view uniforms were last set for
    };
    struct SpriteProgram {
        GLuint program = 0;
        GLint viewProj = -1, eye = -1, fogDensity = -1;
    };
    struct ChunkGpu {
        uint64_t version = 0;
        std::vector<std::pair<GpuMesh, GpuMesh>> groups; // near, far
        GLuint shadeVao = 0, shadeVbo = 0;
        GLsizei shadeQuads = 0;
    };
    enum ProgramBits : int { kTextured = 1, kEmissiveTexture = 2, kAtlas = 4, kMask = 8, kFogAtCorners = 16 };

    GpuMesh upload(const std::vector<Vertex>& vertices, const std::vector<uint32_t>& indices, int orders = 1);
    // A chunk's mesh, with its triangles in every view order.
    GpuMesh uploadChunkMesh(const MeshData& mesh);
    void release(GpuMesh& m);
    const GpuMesh& gpuMesh(const ModelPart& part);
    MeshProgram& meshProgram(int bits);
    void useMeshProgram(int bits, const ViewSetup& view);
    void bindInstances(size_t firstInstance);
    void drawMesh(const GpuMesh& m, size_t firstInstance, size_t count, int order = 0);
    void syncChunks();
    void drawChunks(const ViewSetup& view);
    void drawSky(const ViewSetup& view);
    void useSpriteProgram(const SpriteProgram& p, const ViewSetup& view);
    void drawSprites(const std::vector<SpriteVertex>& quads, const SpriteProgram& p, const ViewSetup& view);
    // The sprite corners' attributes in the bound vertex array, starting `firstByte` into the buffer.
    void setSpriteLayout(size_t firstByte = 0);

    bool ready_ = false;
    ShaderDialect dialect_ = ShaderDialect::Desktop330;
    uint64_t frame_ = 0;
    uint64_t sceneLoads_ = 0;
    ModelLibrary models_;
    MaterialLibrary materials_;
    Textures textures_;
    StaticBatches statics_;
    DrawList list_;
    FrameEffects effects_;
    Lighting lighting_;
    RenderStats stats_;
    // Batches whose objects all fit in this radius (m) take the fog at their corners: across a face
    // that size the fog barely bends (it is under 10 % within 100 m).
    static constexpr float kVertexFogRadius = 60;

    std::map<int, MeshProgram> programs_;
    std::string programError_;
    SpriteProgram shadeProgram_, lightProgram_, blendProgram_;
    GLuint skyProgram_ = 0;
    struct {
        GLint invViewProj, zenith, horizon, sunDir, ground;
    } su_{};
    // Linear light for the shaders, from lighting_ each frame.
    Vec3 sunLinear_{0}, skyLinear_{0}, groundLinear_{0};

    GLuint instanceBuffer_ = 0;
    size_t instanceCapacity_ = 0;
    std::vector<InstanceData> frameInstances_;
    std::vector<size_t> batchStart_;
    std::vector<size_t> chunkInstance_; // per drawn chunk group, in drawing order

    GLuint spriteVao_ = 0, spriteVbo_ = 0, quadIbo_ = 0;
    size_t spriteCapacity_ = 0;
    static constexpr size_t kMaxQuadsPerDraw = 16383; // 16-bit indices

    static constexpr int kSkyColumns = 16, kSkyRows = 12;
    GLuint skyVao_ = 0, skyVbo_ = 0, skyIbo_ = 0;
    GLsizei skyIndexCount_ = 0;
    std::unordered_map<const void*, GpuMesh> meshes_;
    std::map<std::pair<int, int>, ChunkGpu> chunkGpu_;
};

} // namespace siren
