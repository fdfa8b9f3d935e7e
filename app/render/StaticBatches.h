#pragma once
// The static objects of the world (MeshRenderer::isStatic: the city's ground, roads, markings,
// buildings, trees) merged into chunks of a 100 m grid, so the renderer draws a chunk with one draw
// per material group instead of one per object. Cell (i, j) covers [100 i, 100 i + 100) in world X
// and [100 j, 100 j + 100) in Z; an object belongs to the cell of its bounds' centre (the physics
// engineer's collider chunks use the same grid).
//
// The objects stay the source of truth, looked at without walking all of them every frame (the
// city has tens of thousands): whenever the World's usable components may have changed (one came or
// went, was switched on or off, an object was activated, deactivated or destroyed) every renderer
// is looked at again; otherwise a slice of the merged ones is checked each frame, so that a change
// to one shows within kCheckFrames frames. An object that appears is merged into its chunk; one
// that goes away leaves it; one that changes after it was merged (moves, or gets another material,
// model, tint or part override, or is no longer static) is taken out for good and drawn like any
// moving object, since what changes once tends to change again. Each change rebuilds its chunk.
//
// While merging, the chunk is prepared for a software rasterizer:
// - world-space texture coordinates on the city's atlas (by face direction, in the material's
//   textureScale), so every textured surface of the chunk draws with one texture;
// - ambient occlusion baked into the vertex colours: walls darken towards their foot, and a soft
//   shade is laid on the ground round each building (the street corners get both sides');
// - faces under the street that nobody can see are left out;
// - a far level of detail without fine detail and small flat things (lane markings), with rounded
//   meshes simplified (meshoptimizer), for chunks beyond kNearDistance; both levels are ordered
//   for the vertex cache;
// - street furniture (lamps, signals, benches, bins, parked cars: under 6.5 m tall and 5 m across)
//   kept out of both levels, as instances of their own meshes gathered in prop batches of a finer
//   grid (kPropCellSize) that draw only within kPropDistance, so the many small props cost nothing
//   once they are a few pixels big.
// Parts that are see-through, cut out or textured by a model file are not merged: such objects are
// drawn as moving objects are.
#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/render/ModelData.h"
#include "engine/core/Ref.h"

namespace siren {

class MeshRenderer;
class ModelLibrary;
class World;
class MaterialLibrary;
struct AtlasLayout;

// A corner of a flat effect quad: the ground shade, blob shadows, skid marks, glows, particles.
struct SpriteVertex {
    Vec3 position;
    Vec2 uv;
    uint32_t color; // RGBA8 as the screen shows it
};

struct ChunkGroup {
    Vec3 emissive{0}; // linear, the same for all of the group
    MeshData nearMesh, farMesh;
    int nearTriangles = 0, farTriangles = 0; // kept when the meshes are released
};

// One part of a piece of street furniture, drawn as an instance of its model's mesh (the same
// few lamp, bench and parked-car meshes repeat thousands of times: copying each into a merged
// mesh cost tens of megabytes).
struct PropPart {
    const ModelPart* part = nullptr;
    const ModelAsset* asset = nullptr; // the model file behind the part, if any
    Mat4 model{1};                     // the part in the world
    Vec4 color{1};                     // linear, tint included
    Vec3 emissive{0};                  // linear
    bool doubleSided = false;
    Vec3 center{0}; // bounding sphere in the world
    float radius = 0;
};

// The street furniture of one kPropCellSize cell of a chunk.
struct PropBatch {
    std::vector<PropPart> parts;
    Vec3 boundsMin{0}, boundsMax{0};
    std::pair<int, int> cell; // on the kPropCellSize grid, by the props' centres
};

struct Chunk {
    int i = 0, j = 0;
    std::vector<ChunkGroup> groups;
    std::vector<PropBatch> props;
    std::vector<SpriteVertex> shade; // quads (4 corners each) darkening the ground under walls
    Vec3 boundsMin{0}, boundsMax{0};
    uint64_t version = 0; // changes with every rebuild
    std::vector<Handle> members;
    bool dirty = false;
    bool released = false; // the meshes were handed to the GPU and freed here (releaseGeometry)
};

class StaticBatches {
public:
    static constexpr float kChunkSize = 100;
    // Chunks nearer than this (to their bounds) draw their full detail.
    static constexpr float kNearDistance = 160;
    // Street furniture draws within this distance (to its prop batch's bounds), batched by cells
    // this wide. Far enough that a prop shows up before a car at full speed is upon it.
    static constexpr float kPropDistance = 80;
    static constexpr float kPropCellSize = 25;

    static std::pair<int, int> cellOf(Vec3 p);

    // Frames within which a change to a merged renderer shows.
    static constexpr size_t kCheckFrames = 8;

    // Brings the chunks up to date with the world and returns the usable renderers they do not
    // draw (the moving ones, and the static ones that changed or cannot be merged), which the
    // draw list draws itself.
    const std::vector<MeshRenderer*>& sync(World& world, ModelLibrary& models, MaterialLibrary& materials,
                                           const AtlasLayout& atlas);
    // Forgets everything (a new scene); renderers met later are merged afresh.
    void clear();
    // Frees the meshes of the chunk at `cell` once the renderer holds its own copy (on a software
    // rasterizer GPU buffers live in the same memory, so keeping both doubles the city's cost).
    // The triangle counts stay. A released chunk asked for again is rebuilt (requestRebuild).
    void releaseGeometry(std::pair<int, int> cell);
    // Has the chunk at `cell` rebuilt at the end of this frame.
    void requestRebuild(std::pair<int, int> cell);

    const std::map<std::pair<int, int>, Chunk>& chunks() const { return chunks_; }
    size_t mergedObjects() const { return mergedCount_; }
    size_t evictedObjects() const;

private:
    struct Member {
        MeshRenderer* renderer = nullptr; // valid while the World's usable version stays
        Handle handle;
        std::pair<int, int> cell;
        uint64_t stamp = 0;
        uint64_t seenScan = 0;
        bool merged = false;  // drawn by its chunk
        bool evicted = false; // changed after merging: drawn as a moving object from now on
    };
    static uint64_t stampOf(const MeshRenderer& renderer);
    static bool mergeable(MeshRenderer& renderer, ModelLibrary& models, MaterialLibrary& materials);
    void rescan(World& world, ModelLibrary& models, MaterialLibrary& materials);
    void leaveChunk(Member& m);
    void evict(Member& m);
    void rebuild(Chunk& chunk, ModelLibrary& models, MaterialLibrary& materials, const AtlasLayout& atlas);

    std::map<std::pair<int, int>, Chunk> chunks_;
    std::vector<Member> members_;                      // the usable static renderers
    std::unordered_map<uint64_t, size_t> memberIndex_; // into members_, by the component's handle
    std::vector<MeshRenderer*> movers_;
    std::vector<bool> moversThatAreMembers_; // per mover at the last full look: static (evicted) then
    uint64_t seenUsable_ = 0;
    uint64_t scan_ = 0;
    size_t checkCursor_ = 0;
    size_t mergedCount_ = 0;
    uint64_t nextVersion_ = 1;
    // Far-level meshes of the rounded parts, made once per mesh.
    std::unordered_map<const void*, MeshData> simplified_;
};

} // namespace siren
