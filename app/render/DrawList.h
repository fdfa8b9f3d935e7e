#pragma once
// What one frame draws, gathered from the World without touching the GPU: the camera's view, the
// solid parts grouped by (mesh part, material) so repeated meshes draw in one instanced call, and
// the transparent parts sorted far to near. Objects outside the view are culled here.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "app/render/ModelData.h"
#include "engine/core/Math.h"

namespace siren {

class World;
class Camera;
class ModelLibrary;
class MaterialLibrary;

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
    Vec4 color;    // material colour times the renderer's tint
    Vec4 emissive; // rgb; a unused
};

struct Batch {
    const ModelPart* part = nullptr;
    int material = 0;
    std::vector<InstanceData> instances;
    float largestRadius = 0; // of this frame's instances' bounding spheres
};

struct TransparentItem {
    const ModelPart* part = nullptr;
    int material = 0;
    InstanceData instance;
    float distance = 0;
};

struct DrawStats {
    int objects = 0;   // mesh renderers looked at
    int culled = 0;    // of which outside the view, too far or too small
    int parts = 0;     // parts drawn
    long triangles = 0;
};

class DrawList {
public:
    // Detail parts show while the camera is within this many bounding radii of the object.
    static constexpr float kDetailDistancePerRadius = 12;

    // Objects that would come out smaller than this many pixels across are left out.
    static constexpr float kMinPixelsAcross = 1.5f;

    // Gathers every active, enabled MeshRenderer. Keeps its buffers from frame to frame.
    // Objects wholly beyond `maxDistance` (where the fog has swallowed everything) are culled too,
    // and, given the view's height in pixels, objects too small to show.
    void build(World& world, const ViewSetup& view, ModelLibrary& models, MaterialLibrary& materials,
               float maxDistance = 1e30f, int viewHeightPixels = 0);

    const std::vector<Batch>& batches() const { return batches_; } // empty batches skipped by callers
    // Indices of the non-empty batches, the one with the nearest instance first; instances inside
    // each batch are sorted near to far too.
    std::vector<size_t> drawOrder() const {
        std::vector<size_t> out;
        for (auto& o : order_) out.push_back(o.second);
        return out;
    }
    const std::vector<TransparentItem>& transparent() const { return transparent_; }
    const DrawStats& stats() const { return stats_; }

private:
    struct Key {
        const ModelPart* part;
        int material;
        bool operator==(const Key& o) const { return part == o.part && material == o.material; }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const { return std::hash<const void*>()(k.part) ^ (size_t(k.material) * 0x9e3779b97f4a7c15ull); }
    };
    void sortFrontToBack();

    std::vector<Batch> batches_;
    std::vector<std::vector<float>> distances_; // per batch, per instance
    std::vector<std::pair<float, size_t>> order_;
    std::unordered_map<Key, size_t, KeyHash> batchIndex_;
    std::vector<TransparentItem> transparent_;
    DrawStats stats_;
};

} // namespace siren
