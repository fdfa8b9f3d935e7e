#pragma once
// What one frame draws, gathered from the World without touching the GPU: the camera's view; the
// static city as chunks (StaticBatches), each culled against the view and the fog and drawn at its
// near or far level; the moving objects' solid parts grouped by (mesh, textures) so repeated
// meshes draw in one instanced call; the see-through parts sorted far to near; and the bright
// lights of moving objects, which get a glow (and, on a light bar, a pool of light on the road).
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "app/render/ModelData.h"
#include "app/render/PartPose.h"
#include "engine/core/Math.h"

namespace siren {

class World;
class Camera;
class ModelLibrary;
class MaterialLibrary;
class StaticBatches;
class MeshRenderer;
struct AtlasLayout;
struct Chunk;

struct ViewSetup {
    bool hasCamera = false;
    Mat4 view{1}, projection{1}, viewProjection{1};
    Vec3 eye{0};
    float farClip = 1000;
};

// The view of the active camera with the highest depth (the first such camera on a tie); without
// one, a fixed view from above the origin and hasCamera false.
ViewSetup cameraView(World& world, float aspect);
ViewSetup viewFrom(const Mat4& cameraWorld, float fovDegrees, float nearClip, float farClip, float aspect);

struct InstanceData {
    Mat4 model;
    Vec4 color;    // linear; material colour times the renderer's tint
    Vec4 emissive; // linear rgb; a unused
};

// One instanced draw: a mesh and the textures it samples.
struct Batch {
    const ModelPart* part = nullptr;
    const ModelAsset* asset = nullptr; // whose textures these are
    int baseTexture = -1, emissiveTexture = -1;
    bool mask = false;
    float cutoff = 0.5f;
    bool doubleSided = false;
    std::vector<InstanceData> instances;
    float largestRadius = 0; // of this frame's instances' bounding spheres
};

struct TransparentItem {
    Batch draw; // one instance
    float distance = 0;
};

struct ChunkDraw {
    const Chunk* chunk = nullptr;
    bool far = false;
    float distance = 0; // to its bounds
};

// A chunk's prop batch near enough to draw (its parts go to the batches as instances).
struct PropDraw {
    const Chunk* chunk = nullptr;
    size_t batch = 0; // in chunk->props
    float distance = 0; // to its bounds
};

// A bright emissive part of a moving object.
struct LightSpot {
    Vec3 center;
    float radius;
    Vec3 color;       // linear
    bool lightBar;    // lights the road under it
    Vec3 groundPoint; // where the object stands
};

struct DrawStats {
    int objects = 0;   // mesh renderers looked at
    int culled = 0;    // of which outside the view, too far or too small
    int parts = 0;     // moving parts drawn
    long triangles = 0;
    int chunks = 0;    // city chunks drawn
    long chunkTriangles = 0; // street furniture included
    int draws = 0;     // draw calls (the renderer counts them)
};

class DrawList {
public:
    // Detail parts show while the camera is within this many bounding radii of the object.
    static constexpr float kDetailDistancePerRadius = 12;

    // Objects that would come out smaller than this many pixels across are left out.
    static constexpr float kMinPixelsAcross = 1.5f;

    // Lights at least this bright (linear, brightest channel) glow; parts larger than kMaxLightRadius
    // (a lit sign, a window band) do not.
    static constexpr float kGlowThreshold = 0.45f;
    static constexpr float kMaxLightRadius = 1.5f;

    // Gathers every active, enabled MeshRenderer. Keeps its buffers from frame to frame. Static
    // renderers go to `statics` (which draws what it merged) when one is given.
    // Objects wholly beyond `maxDistance` (where the fog has swallowed everything) are culled too,
    // and, given the view's height in pixels, objects too small to show.
    void build(World& world, const ViewSetup& view, ModelLibrary& models, MaterialLibrary& materials,
               float maxDistance = 1e30f, int viewHeightPixels = 0, StaticBatches* statics = nullptr,
               const AtlasLayout* atlas = nullptr);

    const std::vector<Batch>& batches() const { return batches_; } // empty batches skipped by callers
    // Indices of the non-empty batches, the one with the nearest instance first; instances inside
    // each batch are sorted near to far too.
    std::vector<size_t> drawOrder() const {
        std::vector<size_t> out;
        for (auto& o : order_) out.push_back(o.second);
        return out;
    }
    const std::vector<TransparentItem>& transparent() const { return transparent_; }
    // The chunks in view, nearest first.
    const std::vector<ChunkDraw>& chunks() const { return chunks_; }
    // The street furniture batches in view within StaticBatches::kPropDistance, nearest first.
    const std::vector<PropDraw>& props() const { return props_; }
    const std::vector<LightSpot>& lights() const { return lights_; }
    const DrawStats& stats() const { return stats_; }
    DrawStats& stats() { return stats_; }

private:
    struct Key {
        const void* mesh;
        const ModelAsset* asset;
        int base, emissive;
        bool mask, doubleSided;
        bool operator==(const Key& o) const {
            return mesh == o.mesh && asset == o.asset && base == o.base && emissive == o.emissive && mask == o.mask &&
                   doubleSided == o.doubleSided;
        }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            size_t h = std::hash<const void*>()(k.mesh) ^ (std::hash<const void*>()(k.asset) * 31);
            return h ^ (size_t(k.base + 7) * 0x9e3779b97f4a7c15ull) ^ (size_t(k.emissive + 3) << 20) ^ (size_t(k.mask) << 40) ^
                   (size_t(k.doubleSided) << 41);
        }
    };
    void sortFrontToBack();
    // The chunks in view, and the street furniture near enough as instances of its meshes.
    void gatherChunks(const ViewSetup& view, const StaticBatches& statics, float maxDistance, float pixelsPerRadius);
    // One solid instance into the batch of its mesh and textures (made on first use from `proto`).
    void addSolid(Batch&& proto, const InstanceData& inst, float distance, float radius);

    std::vector<MeshRenderer*> everyRenderer_; // without statics: this frame's renderers
    std::vector<Batch> batches_;
    std::vector<std::vector<float>> distances_; // per batch, per instance
    std::vector<std::pair<float, size_t>> order_;
    std::unordered_map<Key, size_t, KeyHash> batchIndex_;
    std::vector<TransparentItem> transparent_;
    std::vector<ChunkDraw> chunks_;
    std::vector<PropDraw> props_;
    std::vector<LightSpot> lights_;
    PosedNodes posed_;
    DrawStats stats_;
};

} // namespace siren
