/*
 * Turns the camera and the scene into one frame's draw lists. A ViewSetup made by cameraView or
 * viewFrom feeds DrawList::build, which culls the renderers, poses their parts and sends each part
 * either to an instanced batch or to the see-through list, noting glowing lamps on the way. With
 * static batches given, gatherChunks then adds chunks and props, whose parts join the same batches
 * through addSolid. Sorting has to come last, once every instance is in. Batches and their index
 * survive from frame to frame, while their instances are gathered afresh in each build.
 */
#include "app/render/DrawList.h"

#include <algorithm>
#include <cmath>

#include "app/render/CharacterPose.h"
#include "app/render/Frustum.h"
#include "app/render/MaterialLibrary.h"
#include "app/render/ModelLibrary.h"
#include "app/render/PartLook.h"
#include "app/render/StaticBatches.h"
#include "app/render/Textures.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"

namespace siren {

ViewSetup viewFrom(const Mat4& cameraWorld, float fovDegrees, float nearClip, float farClip, float aspect) {
    ViewSetup v;
    v.hasCamera = true;
    v.eye = Vec3(cameraWorld[3]);
    // The camera's own frame without scale; the engine looks down +Z with X to the right, GL down
    // -Z: flipping Z turns one into the other (and mirrors winding, see the renderer's front face).
    Vec3 x = glm::normalize(Vec3(cameraWorld[0])), y = glm::normalize(Vec3(cameraWorld[1])),
         z = glm::normalize(Vec3(cameraWorld[2]));
    Mat4 frame(Vec4(x, 0), Vec4(y, 0), Vec4(z, 0), Vec4(v.eye, 1));
    // World to camera frame first, then the Z flip: a point 10 ahead of the camera has z = 10 in
    // its frame and -10 in the view, where glm::perspective expects it.
    v.view = glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::inverse(frame);
    // Scene values may be anything; a NaN here would blank the whole view.
    if (!std::isfinite(fovDegrees)) fovDegrees = 60;
    if (!std::isfinite(nearClip)) nearClip = 0.3f;
    if (!std::isfinite(farClip)) farClip = 1000;
    // The near plane is settled first because the far plane depends on it: near 0.3 with far 0.1
    // gives far 0.6, so the depth range never collapses. The finite checks above must stay ahead
    // of these lines, since std::max and std::clamp can let a NaN through.
    nearClip = std::max(nearClip, 0.01f);
    farClip = std::max(farClip, nearClip * 2);
    fovDegrees = std::clamp(fovDegrees, 1.0f, 170.0f);
    v.projection = glm::perspective(glm::radians(fovDegrees), std::max(aspect, 0.01f), nearClip, farClip);
    v.viewProjection = v.projection * v.view;
    v.farClip = farClip;
    return v;
}

ViewSetup cameraView(World& world, float aspect) {
    Camera* best = activeCamera(world);
    if (!best) {
        Mat4 m = glm::inverse(glm::lookAt(Vec3(0, 30, -40), Vec3(0), Vec3(0, 1, 0)));
        // lookAt gives a GL (-Z forward) frame; turn it into the engine's +Z-forward one.
        m = m * glm::scale(Mat4(1), Vec3(-1, 1, -1));
        // viewFrom sets hasCamera to true, so the fallback has to clear it afterwards.
        ViewSetup v = viewFrom(m, 60, 0.3f, 1000, aspect);
        v.hasCamera = false;
        return v;
    }
    // Writes back to the scene: the camera remembers the aspect it was last drawn with.
    best->drawnAspect = aspect;
    GameObject& o = best->gameObject();
    Mat4 frame = glm::translate(Mat4(1), o.position()) * glm::mat4_cast(o.rotation());
    return viewFrom(frame, best->fieldOfView, best->nearClip, best->farClip, aspect);
}

namespace {

// On each axis at most one of lo - p and p - hi is positive, and the clamp to 0 drops axes where p
// lies within the box. A point at x = 5 beside a box from -1 to 1 gets 4; a point inside gets 0.
float distanceToBox(Vec3 p, Vec3 lo, Vec3 hi) { return glm::length(glm::max(glm::max(lo - p, p - hi), Vec3(0))); }

// Tests the node itself and then its ancestors until a negative parent index ends the walk. rfind
// with position 0 matches only at the start of the name, so it is a prefix test.
bool underLightBar(const ModelAsset& a, int node) {
    for (int n = node; n >= 0; n = a.nodes[size_t(n)].parent)
        if (a.nodes[size_t(n)].name.rfind("LightBar", 0) == 0) return true;
    return false;
}

// The same prefix test up the scene hierarchy, for lamps that are objects of their own rather than
// nodes of a model.
bool namedLightBar(const GameObject& o) {
    for (const GameObject* g = &o; g; g = g->parent())
        if (g->name().rfind("LightBar", 0) == 0) return true;
    return false;
}

} // namespace

void DrawList::gatherChunks(const ViewSetup& view, const StaticBatches& statics, float maxDistance, float pixelsPerRadius) {
    Frustum frustum(view.viewProjection);
    const float propDistance = std::min(maxDistance, StaticBatches::kPropDistance);
    for (const auto& [cell, chunk] : statics.chunks()) {
        // Rejecting a chunk here or by distance also drops its props, so the chunk's bounds must
        // enclose them or visible props would vanish.
        if (!frustum.intersectsBox(chunk.boundsMin, chunk.boundsMax)) continue;
        float d = distanceToBox(view.eye, chunk.boundsMin, chunk.boundsMax);
        if (d > maxDistance) continue;
        // A chunk without groups makes no chunk draw, but its props are still considered below.
        if (!chunk.groups.empty()) chunks_.push_back({&chunk, d > StaticBatches::kNearDistance, d});
        if (d > propDistance) continue;
        for (size_t b = 0; b < chunk.props.size(); ++b) {
            const PropBatch& batch = chunk.props[b];
            float pd = distanceToBox(view.eye, batch.boundsMin, batch.boundsMax);
            if (pd > propDistance || !frustum.intersectsBox(batch.boundsMin, batch.boundsMax)) continue;
            // Holds a pointer to the chunk and an index into its props, not copies, so the entry
            // is good only while the chunk stays in place.
            props_.push_back({&chunk, b, pd});
            for (const PropPart& p : batch.parts) {
                float distance = glm::length(p.center - view.eye);
                // The last test compares the sphere's width in pixels, radius * pixelsPerRadius /
                // distance, with the minimum, multiplied out to avoid the division. With a 60
                // degree view 1080 pixels high, pixelsPerRadius is about 1871, so a part of radius
                // 0.1 goes beyond about 125 m. It is skipped when the eye is inside the sphere or
                // no view height was given.
                if (distance - p.radius > propDistance || !frustum.intersectsSphere(p.center, p.radius) ||
                    (pixelsPerRadius > 0 && distance > p.radius && p.radius * pixelsPerRadius < kMinPixelsAcross * distance))
                    continue;
                if (p.part->detail && distance >= p.radius * kDetailDistancePerRadius) continue;
                // Texture indices and mask keep their defaults, so prop parts with the same mesh,
                // asset and sidedness from different chunks end up in one batch.
                Batch proto;
                proto.part = p.part;
                proto.asset = p.asset;
                proto.doubleSided = p.doubleSided;
                addSolid(std::move(proto), {p.model, p.color, Vec4(p.emissive, 0)}, distance, p.radius);
                stats_.chunkTriangles += long(p.part->indices().size() / 3);
            }
        }
    }
    std::sort(chunks_.begin(), chunks_.end(), [](const ChunkDraw& a, const ChunkDraw& b) { return a.distance < b.distance; });
    std::sort(props_.begin(), props_.end(), [](const PropDraw& a, const PropDraw& b) { return a.distance < b.distance; });
    for (const ChunkDraw& c : chunks_) {
        ++stats_.chunks;
        for (const ChunkGroup& g : c.chunk->groups) stats_.chunkTriangles += long(c.far ? g.farTriangles : g.nearTriangles);
    }
}

void DrawList::build(World& world, const ViewSetup& view, ModelLibrary& models, MaterialLibrary& materials,
                     float maxDistance, int viewHeightPixels, StaticBatches* statics, const AtlasLayout* atlas) {
    // Only the instances are emptied. The batches stay where they are because batchIndex_ stores
    // positions in batches_; erasing one would make the later entries point at the wrong batch.
    for (auto& b : batches_) {
        b.instances.clear();
        b.largestRadius = 0;
    }
    for (auto& d : distances_) d.clear();
    transparent_.clear();
    chunks_.clear();
    props_.clear();
    lights_.clear();
    stats_ = {};
    Frustum frustum(view.viewProjection);
    // Pixels across per metre of radius at one metre: projection[1][1] is 1 / tan(fov / 2).
    float pixelsPerRadius = float(viewHeightPixels) * view.projection[1][1];
    double now = world.time().time;
    static const AtlasLayout kNoAtlas;
    const std::vector<MeshRenderer*>* renderers = &everyRenderer_;
    // With statics, the loop below visits only the renderers that sync hands back, and the merged
    // ones are added to the object count here. Without statics, every renderer found in the world
    // goes through the loop.
    if (statics) {
        renderers = &statics->sync(world, models, materials, atlas ? *atlas : kNoAtlas);
        stats_.objects += int(statics->mergedObjects());
    } else {
        everyRenderer_ = world.findObjectsOfType<MeshRenderer>();
    }
    for (MeshRenderer* mr : *renderers) {
        ++stats_.objects;
        const ModelData& model = models.forRenderer(*mr);
        GameObject& obj = mr->gameObject();
        Mat4 world_m = obj.worldMatrix();
        Vec3 center = Vec3(world_m * Vec4(model.boundsCenter, 1));
        float scale = maxScale(world_m);
        float radius = model.boundsRadius * scale;
        float distance = glm::length(center - view.eye);
        // Culls on the bounding sphere of the whole object, before any posing or material lookup.
        // Subtracting the radius keeps an object whose near side is still within maxDistance.
        if (!frustum.intersectsSphere(center, radius) || distance - radius > maxDistance ||
            (viewHeightPixels > 0 && distance > radius && radius * pixelsPerRadius < kMinPixelsAcross * distance)) {
            ++stats_.culled;
            continue;
        }
        // Fine detail only while the object is near for its size.
        bool showDetail = distance < radius * kDetailDistancePerRadius;
        PoseAngles pose;
        bool posed = false;
        // posed_ is one buffer reused by each object in turn, so it must be filled before the
        // parts read their node's entry from it.
        if (model.asset) poseNodes(*model.asset, *mr, posed_);
        bool lightBarObject = false, lightBarKnown = false;
        for (auto& part : model.parts) {
            if (part.detail && !showDetail) continue;
            PartLook look = partLook(*mr, model, part, materials);
            if (!look.drawn) break; // nothing to draw with
            InstanceData inst;
            Vec3 emissive = look.emissive;
            // The part's matrix comes from one of three sources: the posed node of an asset, a
            // character joint, or the object's own matrix for rigid parts.
            if (model.asset && part.node >= 0) {
                size_t n = size_t(part.node);
                if (!posed_.visible[n]) continue;
                inst.model = world_m * posed_.matrix[n];
                emissive = (posed_.recolored[n] ? posed_.emissiveColor[n] : emissive) * posed_.emissiveScale[n];
            } else if (part.joint != Joint::None) {
                // The animator is read at the first jointed part and the pose kept for the rest,
                // so objects without such parts never pay for it.
                if (!posed) {
                    pose = poseFromAnimator(obj.getComponent<Animator>(), now, obj.serial());
                    posed = true;
                }
                inst.model = world_m * jointMatrix(part.joint, part.pivot, pose);
            } else {
                inst.model = world_m;
            }
            inst.color = look.color;
            inst.emissive = Vec4(emissive, 0);
            ++stats_.parts;
            stats_.triangles += long(part.indices().size() / 3);

            // A bright light of a moving object glows (a pair of lamps at each lamp).
            const float partScale = maxScale(inst.model);
            // Uses the emissive colour after the node's recolouring and scale, so a lamp switched
            // off by its pose gives no glow.
            if (std::max({emissive.r, emissive.g, emissive.b}) >= kGlowThreshold && part.boundsRadius * partScale <= kMaxLightRadius) {
                for (int g = 0; g < part.glowCount; ++g) {
                    const GlowSpot& glow = part.glows[g];
                    float glowRadius = glow.radius * partScale;
                    // The walk up the object's parents runs once per object, and only if something
                    // on it glows.
                    if (!lightBarKnown) {
                        lightBarObject = namedLightBar(obj);
                        lightBarKnown = true;
                    }
                    bool bar = lightBarObject || (model.asset && part.node >= 0 && underLightBar(*model.asset, part.node));
                    // All lamps under one root report the same ground point, which is how
                    // FrameEffects::addLights recognises them as one light bar and merges their
                    // pools.
                    GameObject* root = &obj;
                    while (root->parent()) root = root->parent();
                    lights_.push_back({Vec3(inst.model * Vec4(glow.center, 1)), glowRadius, emissive, bar, root->position()});
                }
            }

            Batch proto;
            proto.part = &part;
            proto.asset = model.asset;
            proto.baseTexture = look.baseTexture;
            proto.emissiveTexture = look.emissiveTexture;
            proto.mask = look.mask;
            proto.cutoff = look.cutoff;
            proto.doubleSided = look.doubleSided;
            // See-through parts are never instanced together, because each has to take its own
            // place in the far to near order.
            if (look.blend) {
                proto.instances.push_back(inst);
                transparent_.push_back({std::move(proto), distance});
                continue;
            }
            // Distance and radius are those of the whole object, not of this part.
            addSolid(std::move(proto), inst, distance, radius);
        }
    }
    // Must run before sortFrontToBack, since it adds prop instances to the batches being sorted.
    if (statics) gatherChunks(view, *statics, maxDistance, pixelsPerRadius);
    sortFrontToBack();
    // Parts of one object share its distance; the stable sort keeps them in model order, so they
    // do not swap from frame to frame.
    std::stable_sort(transparent_.begin(), transparent_.end(),
                     [](const TransparentItem& a, const TransparentItem& b) { return a.distance > b.distance; });
}

void DrawList::addSolid(Batch&& proto, const InstanceData& inst, float distance, float radius) {
    Key key{proto.part->meshKey(), proto.asset, proto.baseTexture, proto.emissiveTexture, proto.mask, proto.doubleSided};
    auto it = batchIndex_.find(key);
    if (it == batchIndex_.end()) {
        // The size before the push is the index the new batch is about to get. distances_ grows in
        // the same step, keeping both vectors parallel.
        it = batchIndex_.emplace(key, batches_.size()).first;
        batches_.push_back(std::move(proto));
        distances_.emplace_back();
    }
    Batch& b = batches_[it->second];
    b.instances.push_back(inst);
    b.largestRadius = std::max(b.largestRadius, radius);
    distances_[it->second].push_back(distance);
}

// llvmpipe tests depth before it shades: near things first leave less to shade behind them.
void DrawList::sortFrontToBack() {
    order_.clear();
    std::vector<size_t> idx;
    std::vector<InstanceData> sorted;
    for (size_t b = 0; b < batches_.size(); ++b) {
        auto& inst = batches_[b].instances;
        auto& dist = distances_[b];
        if (inst.empty()) continue;
        idx.resize(inst.size());
        for (size_t i = 0; i < idx.size(); ++i) idx[i] = i;
        // Sorts indices instead of the large instances: distances 9, 2, 5 give the order 1, 2, 0.
        // The distances themselves are not rearranged, so after this they no longer match the
        // instances, and nothing may be added until the next build clears both.
        std::sort(idx.begin(), idx.end(), [&](size_t x, size_t y) { return dist[x] < dist[y]; });
        sorted.clear();
        for (size_t i : idx) sorted.push_back(inst[i]);
        inst.swap(sorted);
        order_.push_back({dist[idx.front()], b});
    }
    // Pairs compare by nearest distance first and by batch index on a tie, which keeps the order
    // repeatable.
    std::sort(order_.begin(), order_.end());
}

} // namespace siren
