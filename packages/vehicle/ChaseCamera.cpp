#include "packages/vehicle/ChaseCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Accessibility.h"

namespace siren {

namespace {
Vec3 flatDirection(Vec3 v) {
    v.y = 0;
    float l = glm::length(v);
    return l > 1e-4f ? v / l : Vec3(0);
}

bool belongsTo(const GameObject* o, const GameObject* root) {
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}
} // namespace

void ChaseCamera::describe(Describe<ChaseCamera>& d) {
    d.field("target", &ChaseCamera::target)
        .field("distance", &ChaseCamera::distance)
        .field("height", &ChaseCamera::height)
        .field("pivotHeight", &ChaseCamera::pivotHeight)
        .field("turnSharpness", &ChaseCamera::turnSharpness)
        .field("growSharpness", &ChaseCamera::growSharpness)
        .field("minArm", &ChaseCamera::minArm)
        .field("clearance", &ChaseCamera::clearance)
        .field("obstacleLayers", &ChaseCamera::obstacleLayers)
        .field("lookBack", &ChaseCamera::lookBack)
        .op("snap", &ChaseCamera::snap);
}

void ChaseCamera::setTarget(GameObject* t) {
    target = t;
    placed_ = false; // first sight of a new target: no swing from wherever we were
}

void ChaseCamera::snap() {
    placed_ = false;
    place(0, true);
}

void ChaseCamera::lateUpdate() {
    GameObject* t = target.get();
    if (!t || !t->activeInHierarchy()) return;
    if (t->handle() != lastTarget_) {
        lastTarget_ = t->handle();
        placed_ = false;
    }
    place(world().time().deltaTime, !placed_);
}

void ChaseCamera::place(float dt, bool immediate) {
    GameObject* t = target.get();
    if (!t) return;
    bool back = lookBack || world().input().held(Action::LookBack);
    Vec3 fwd = flatDirection(t->forward());
    if (fwd == Vec3(0)) fwd = heading_;
    Vec3 want = back ? -fwd : fwd;
    // With reduce camera motion the swing and the arm's growing back are half as quick.
    const float calm = accessibility(world()).reduceCameraMotion ? kCalmerEasing : 1.0f;
    // Looking back (and returning) is a cut, as a driver turns the head; otherwise swing smoothly.
    if (immediate || back != wasLookingBack_) {
        heading_ = want;
    } else {
        float k = 1 - std::exp(-turnSharpness * calm * dt);
        Vec3 h = heading_ + (want - heading_) * k;
        heading_ = glm::length(h) > 1e-4f ? glm::normalize(h) : want;
    }
    wasLookingBack_ = back;

    Vec3 pivot = t->position() + Vec3(0, pivotHeight, 0);
    Vec3 offset = -heading_ * distance + Vec3(0, height, 0);
    float full = glm::length(offset);
    Vec3 dir = offset / full;

    float allowed = full;
    if (auto* ps = world().system<PhysicsSystem>()) {
        uint32_t mask = static_cast<uint32_t>(obstacleLayers) & ~layerBit(PhysicsLayer::Player) &
                        ~layerBit(PhysicsLayer::Trigger) & ~layerBit(PhysicsLayer::IgnoreRaycast);
        for (const RaycastHit& hit : ps->raycastAll(pivot, dir, full + clearance, mask, false)) {
            if (belongsTo(hit.object.get(), t)) continue;
            if (hit.rigidbody) continue; // only the city's static walls; traffic comes and goes
            allowed = std::max(hit.distance - clearance, minArm);
            break;
        }
    }
    if (immediate || allowed < arm_) {
        arm_ = allowed;
    } else {
        arm_ += (allowed - arm_) * (1 - std::exp(-growSharpness * calm * dt));
    }
    placed_ = true;
    Vec3 pos = pivot + dir * arm_;
    gameObject().setPositionAndRotation(pos, lookRotation(pivot - pos));
}

} // namespace siren
