#include "packages/vehicle/ChaseCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Accessibility.h"
#include "packages/vehicle/VehicleController.h"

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

// The patrol sedan's body: the arm as set fits it; bigger bodies get more.
constexpr float kSedanLength = 4.4f;
constexpr float kSedanHeight = 1.15f;
// While settling after a collision the camera's heading follows this softly (1/s), and its pivot
// on a critically damped spring of this angular frequency (rad/s).
constexpr float kSettleSharpness = 3.0f;
constexpr float kSettleSpring = 6.0f;
} // namespace

void ChaseCamera::describe(Describe<ChaseCamera>& d) {
    d.field("target", &ChaseCamera::target)
        .field("distance", &ChaseCamera::distance)
        .field("height", &ChaseCamera::height)
        .field("pivotHeight", &ChaseCamera::pivotHeight)
        .field("lookAhead", &ChaseCamera::lookAhead)
        .field("turnSharpness", &ChaseCamera::turnSharpness)
        .field("maxTurnRate", &ChaseCamera::maxTurnRate)
        .field("growSharpness", &ChaseCamera::growSharpness)
        .field("minArm", &ChaseCamera::minArm)
        .field("clearance", &ChaseCamera::clearance)
        .field("viewRadius", &ChaseCamera::viewRadius)
        .field("obstacleLayers", &ChaseCamera::obstacleLayers)
        .field("fitToTarget", &ChaseCamera::fitToTarget)
        .field("settleSeconds", &ChaseCamera::settleSeconds)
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

// A longer or taller body than the sedan's moves the camera back and up by as much.
void ChaseCamera::fit(GameObject& t) {
    extraDistance_ = extraHeight_ = 0;
    if (!fitToTarget) return;
    for (Component* c : t.components())
        if (auto* box = dynamic_cast<BoxCollider*>(c); box && !box->isTrigger()) {
            const Vec3 size = box->size() * t.lossyScale();
            // Longer by most of the extra length, and further back for a taller body, so that a
            // minibus stands in the picture not much larger than a patrol car.
            extraDistance_ = std::max(size.z - kSedanLength, 0.0f) * 0.9f + std::max(size.y - kSedanHeight, 0.0f) * 2.5f;
            extraHeight_ = std::max(size.y - kSedanHeight, 0.0f);
            return;
        }
}

// How long the arm may be along `dir` from `pivot`: the shortest clear length of a bundle of rays
// as wide as the view, then shortened further while the camera would touch a wall.
float ChaseCamera::clearArm(Vec3 pivot, Vec3 dir, float full, GameObject& t) const {
    auto* ps = world().system<PhysicsSystem>();
    if (!ps) return full;
    const uint32_t mask = static_cast<uint32_t>(obstacleLayers) & ~layerBit(PhysicsLayer::Player) &
                          ~layerBit(PhysicsLayer::Trigger) & ~layerBit(PhysicsLayer::IgnoreRaycast);
    auto blocks = [&](const Collider* c) {
        if (!c || c->isTrigger() || c->attachedRigidbody()) return false; // traffic comes and goes
        return !belongsTo(&c->gameObject(), &t);
    };
    Vec3 side = glm::cross(dir, kUp);
    side = glm::length(side) > 1e-4f ? glm::normalize(side) : kRight;
    const Vec3 lift = glm::normalize(glm::cross(side, dir));
    const Vec3 offsets[] = {Vec3(0), side, -side, lift, -lift};
    float allowed = full;
    for (const Vec3& o : offsets) {
        // The outer rays start at the pivot and fan out to the near plane's edge at the camera.
        const Vec3 end = pivot + dir * full + o * viewRadius;
        const Vec3 ray = end - pivot;
        const float len = glm::length(ray);
        for (const RaycastHit& hit : ps->raycastAll(pivot, ray / len, len + clearance, mask, false)) {
            if (!blocks(hit.collider)) continue;
            allowed = std::min(allowed, (hit.distance - clearance) * full / len);
            break;
        }
    }
    allowed = std::max(allowed, minArm);
    // Along a wall the rays can miss what the camera's own sphere touches: step in until it is free.
    for (int k = 0; k < 16 && allowed > minArm; ++k) {
        bool touching = false;
        for (Collider* c : ps->overlapSphere(pivot + dir * allowed, viewRadius, mask, false))
            if (blocks(c)) {
                touching = true;
                break;
            }
        if (!touching) break;
        allowed = std::max(allowed - 0.4f, minArm);
    }
    return allowed;
}

void ChaseCamera::place(float dt, bool immediate) {
    GameObject* t = target.get();
    if (!t) return;
    if (immediate) fit(*t);

    // A new collision of the target: follow softly for a while.
    float soft = 0; // 0: as set; 1: fully soft
    if (auto* car = t->getComponent<VehicleController>()) {
        for (const VehicleEvent& e : car->events())
            if (e.serial > seenImpact_ && e.kind == VehicleEvent::Kind::Impact && !immediate) settleLeft_ = settleSeconds;
        seenImpact_ = car->lastEventSerial();
    }
    if (immediate) settleLeft_ = 0;
    if (settleLeft_ > 0) {
        soft = std::clamp(settleLeft_ / std::max(settleSeconds * 0.5f, 1e-3f), 0.0f, 1.0f);
        settleLeft_ = std::max(settleLeft_ - dt, 0.0f);
    }

    bool back = lookBack || world().input().held(Action::LookBack);
    Vec3 fwd = flatDirection(t->forward());
    if (fwd == Vec3(0)) fwd = heading_;
    Vec3 want = back ? -fwd : fwd;
    // With reduce camera motion the swing and the arm's growing back are half as quick.
    const float calm = accessibility(world()).reduceCameraMotion ? kCalmerEasing : 1.0f;
    // Looking back (and returning) is a cut, as a driver turns the head; otherwise swing smoothly,
    // turning about the vertical (never through the car) at a bounded rate.
    if (immediate || back != wasLookingBack_) {
        heading_ = want;
    } else {
        const float sharp = (turnSharpness + (kSettleSharpness * 0.5f - turnSharpness) * soft) * calm;
        float from = std::atan2(heading_.x, heading_.z), to = std::atan2(want.x, want.z);
        float delta = std::remainder(to - from, 2 * 3.14159265f);
        float turn = delta * (1 - std::exp(-std::max(sharp, 0.0f) * dt));
        const float cap = maxTurnRate * calm * dt;
        turn = std::clamp(turn, -cap, cap);
        from += turn;
        heading_ = Vec3(std::sin(from), 0, std::cos(from));
    }
    wasLookingBack_ = back;

    // The pivot rides with the car. After a collision it follows on a spring that keeps its own
    // momentum: when the car stops dead, the camera runs on a little and eases back.
    const Vec3 carPivot = t->position() + Vec3(0, pivotHeight + extraHeight_ * 0.5f, 0);
    const Vec3 carVelocity = dt > 0 && placed_ ? (carPivot - lastCarPivot_) / dt : Vec3(0);
    lastCarPivot_ = carPivot;
    if (immediate || settleLeft_ <= 0) {
        pivot_ = carPivot;
        pivotVelocity_ = carVelocity;
    } else if (dt > 0) {
        const float w = kSettleSpring;
        const Vec3 accel = (carPivot - pivot_) * (w * w) + (carVelocity - pivotVelocity_) * (2 * w);
        pivotVelocity_ += accel * dt;
        pivot_ += pivotVelocity_ * dt;
    }
    const Vec3 pivot = pivot_;
    Vec3 offset = -heading_ * (distance + extraDistance_) + Vec3(0, height + extraHeight_, 0);
    float full = glm::length(offset);
    Vec3 dir = offset / full;

    const float allowed = clearArm(pivot, dir, full, *t);
    if (immediate || allowed < arm_) {
        arm_ = allowed;
    } else {
        arm_ += (allowed - arm_) * (1 - std::exp(-growSharpness * calm * dt));
    }
    placed_ = true;
    Vec3 pos = pivot + dir * arm_;
    Vec3 look = pivot + heading_ * lookAhead;
    gameObject().setPositionAndRotation(pos, lookRotation(look - pos));
}

} // namespace siren
