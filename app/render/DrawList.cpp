#include "app/render/DrawList.h"

#include <algorithm>
#include <cmath>

#include "app/render/CharacterPose.h"
#include "app/render/Frustum.h"
#include "app/render/MaterialLibrary.h"
#include "app/render/ModelLibrary.h"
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
    v.view = glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::inverse(frame);
    // Scene values may be anything; a NaN here would blank the whole view.
    if (!std::isfinite(fovDegrees)) fovDegrees = 60;
    if (!std::isfinite(nearClip)) nearClip = 0.3f;
    if (!std::isfinite(farClip)) farClip = 1000;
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
        ViewSetup v = viewFrom(m, 60, 0.3f, 1000, aspect);
        v.hasCamera = false;
        return v;
    }
    GameObject& o = best->gameObject();
    Mat4 frame = glm::translate(Mat4(1), o.position()) * glm::mat4_cast(o.rotation());
    return viewFrom(frame, best->fieldOfView, best->nearClip, best->farClip, aspect);
}

void DrawList::build(World& world, const ViewSetup& view, ModelLibrary& models, MaterialLibrary& materials,
                     float maxDistance, int viewHeightPixels) {
    for (auto& b : batches_) {
        b.instances.clear();
        b.largestRadius = 0;
    }
    for (auto& d : distances_) d.clear();
    transparent_.clear();
    stats_ = {};
    Frustum frustum(view.viewProjection);
    // Pixels across per metre of radius at one metre: projection[1][1] is 1 / tan(fov / 2).
    float pixelsPerRadius = float(viewHeightPixels) * view.projection[1][1];
    double now = world.time().time;
    for (MeshRenderer* mr : world.findObjectsOfType<MeshRenderer>()) {
        ++stats_.objects;
        const ModelData& model = models.get(mr->model);
        GameObject& obj = mr->gameObject();
        Mat4 world_m = obj.worldMatrix();
        Vec3 center = Vec3(world_m * Vec4(model.boundsCenter, 1));
        float scale = std::max({glm::length(Vec3(world_m[0])), glm::length(Vec3(world_m[1])), glm::length(Vec3(world_m[2]))});
        float radius = model.boundsRadius * scale;
        float distance = glm::length(center - view.eye);
        if (!frustum.intersectsSphere(center, radius) || distance - radius > maxDistance ||
            (viewHeightPixels > 0 && distance > radius && radius * pixelsPerRadius < kMinPixelsAcross * distance)) {
            ++stats_.culled;
            continue;
        }
        // Fine detail only while the object is near for its size.
        bool showDetail = distance < radius * kDetailDistancePerRadius;
        const Animator* animator = nullptr;
        PoseAngles pose;
        bool posed = false;
        for (auto& part : model.parts) {
            if (part.joint == Joint::None) continue;
            if (!posed) {
                animator = obj.getComponent<Animator>();
                pose = poseFromAnimator(animator, now, obj.serial());
                posed = true;
            }
        }
        for (auto& part : model.parts) {
            if (mr->materials.empty()) break; // nothing to draw with
            if (part.detail && !showDetail) continue;
            size_t slot = std::min(size_t(part.materialSlot), mr->materials.size() - 1);
            int mat = materials.index(mr->materials[slot]);
            const Material& m = materials.at(mat);
            InstanceData inst;
            inst.model = part.joint == Joint::None ? world_m : world_m * jointMatrix(part.joint, part.pivot, pose);
            inst.color = Vec4(m.color.r * mr->tint.r, m.color.g * mr->tint.g, m.color.b * mr->tint.b, m.color.a * mr->tint.a);
            inst.emissive = Vec4(m.emissive, 0);
            ++stats_.parts;
            stats_.triangles += long(part.mesh.indices.size() / 3);
            if (m.transparent || inst.color.a < 0.999f) {
                transparent_.push_back({&part, mat, inst, distance});
                continue;
            }
            Key key{&part, mat};
            auto it = batchIndex_.find(key);
            if (it == batchIndex_.end()) {
                it = batchIndex_.emplace(key, batches_.size()).first;
                batches_.push_back(Batch{&part, mat, {}, 0});
                distances_.emplace_back();
            }
            batches_[it->second].instances.push_back(inst);
            batches_[it->second].largestRadius = std::max(batches_[it->second].largestRadius, radius);
            distances_[it->second].push_back(distance);
        }
    }
    sortFrontToBack();
    std::stable_sort(transparent_.begin(), transparent_.end(),
                     [](const TransparentItem& a, const TransparentItem& b) { return a.distance > b.distance; });
}

} // namespace siren

namespace siren {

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
        std::sort(idx.begin(), idx.end(), [&](size_t x, size_t y) { return dist[x] < dist[y]; });
        sorted.clear();
        for (size_t i : idx) sorted.push_back(inst[i]);
        inst.swap(sorted);
        order_.push_back({dist[idx.front()], b});
    }
    std::sort(order_.begin(), order_.end());
}

} // namespace siren
