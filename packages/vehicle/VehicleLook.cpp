#include "packages/vehicle/VehicleLook.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelAsset.h"
#include "packages/vehicle/PoliceSiren.h"
#include "packages/vehicle/VehicleController.h"

namespace siren {

namespace {
constexpr float kG = 9.81f;
constexpr float kBrakeLightRise = 20.0f; // 1/s: full in a twentieth of a second
constexpr float kBrakeLightFall = 8.0f;
constexpr float kAccelerationSmoothing = 10.0f; // 1/s: the measured pull and braking, low-passed
// The model's brake lamps are stored as bright as a light bar's; lit a little below that, they
// glow without outshining the bar behind them.
constexpr float kBrakeLampLit = 0.8f;

// One step of a damped spring from x towards target.
void spring(float& x, float& rate, float target, float omega, float zeta, float dt) {
    const float accel = omega * omega * (target - x) - 2 * zeta * omega * rate;
    rate += accel * dt;
    x += rate * dt;
}
} // namespace

void VehicleLook::describe(Describe<VehicleLook>& d) {
    d.field("model", &VehicleLook::model)
        .field("leaning", &VehicleLook::leaning)
        .field("rollPerG", &VehicleLook::rollPerG)
        .field("pitchPerG", &VehicleLook::pitchPerG)
        .field("maxLean", &VehicleLook::maxLean)
        .field("springRate", &VehicleLook::springRate)
        .field("damping", &VehicleLook::damping)
        .field("wheelsLean", &VehicleLook::wheelsLean);
}

void VehicleLook::findLeaning() {
    found_ = true;
    if (!model.get()) {
        std::vector<MeshRenderer*> renderers;
        gameObject().getComponentsInChildren<MeshRenderer>(renderers, true);
        for (MeshRenderer* mr : renderers)
            if (mr->hasPart("Body")) {
                model = mr;
                break;
            }
    }
    std::vector<GameObject*> objects;
    for (const Ref<GameObject>& r : leaning)
        if (GameObject* o = r.get()) objects.push_back(o);
    if (MeshRenderer* mr = model.get(); mr && findModelParts(*mr)) {
        for (GameObject* o : objects) lean_.push_back({o, o->localRotation()});
        return;
    }
    if (objects.empty()) {
        if (GameObject* body = gameObject().child("Body")) objects.push_back(body);
        if (auto* siren = gameObject().getComponentInChildren<PoliceSiren>(true); siren && &siren->gameObject() != &gameObject())
            objects.push_back(&siren->gameObject());
    }
    for (GameObject* o : objects) lean_.push_back({o, o->localRotation()});
}

bool VehicleLook::findModelParts(MeshRenderer& mr) {
    const ModelAsset* asset = mr.modelAsset();
    if (!asset || asset->nodes.empty()) return false;
    auto* car = gameObject().getComponent<VehicleController>();
    // The parts right under the model's root; the lamps of the light bar ride on theirs.
    for (const ModelNode& n : asset->nodes) {
        if (n.parent < 0 || asset->nodes[size_t(n.parent)].parent >= 0) continue;
        Part p{n.name, n.translation, n.rotation, n.scale, -1};
        if (n.name.rfind("Wheel_", 0) == 0 && car && car->hasSpec()) {
            float best = 1e30f;
            for (size_t i = 0; i < car->spec().wheels.size(); ++i) {
                const float d = glm::length(car->spec().wheels[i].position - n.translation);
                if (d < best) best = d, p.wheel = int(i);
            }
        }
        parts_.push_back(std::move(p));
    }
    return true;
}

void VehicleLook::start() {
    if (!found_) findLeaning();
}

void VehicleLook::onDisable() {
    roll_ = rollRate_ = pitch_ = pitchRate_ = 0;
    measured_ = false;
    brakeLight_ = 0;
    reverseLight_ = false;
    applyLean();
    if (MeshRenderer* mr = model.get(); mr && !parts_.empty()) poseModel(*mr);
}

void VehicleLook::update() {
    if (!found_) findLeaning();
    auto* car = gameObject().getComponent<VehicleController>();
    const float dt = world().time().deltaTime;
    if (!car) {
        // On display (a showroom): standing, lamps of the pedals dark.
        if (MeshRenderer* mr = model.get(); mr && !parts_.empty()) poseModel(*mr);
        return;
    }
    if (dt <= 0) return;

    // The lamps.
    const float brakeTarget = car->isBraking() ? 1.0f : 0.0f;
    const float rate = brakeTarget > brakeLight_ ? kBrakeLightRise : kBrakeLightFall;
    brakeLight_ += (brakeTarget - brakeLight_) * std::min(1.0f, rate * dt);
    reverseLight_ = car->isReversing();

    // The body: the sideways (centripetal) and forward accelerations of the chassis.
    Rigidbody* rb = car->body();
    float sideways = 0, forwards = 0;
    const float speed = car->forwardSpeed();
    if (measured_) {
        const float measured = (speed - lastForwardSpeed_) / dt;
        longitudinal_ += (measured - longitudinal_) * std::min(1.0f, kAccelerationSmoothing * dt);
    }
    lastForwardSpeed_ = speed;
    measured_ = true;
    if (rb && !rb->isKinematic && car->wheelsOnGround() > 0) {
        const Vec3 centripetal = glm::cross(rb->angularVelocity(), rb->velocity());
        sideways = glm::dot(centripetal, gameObject().right());
        forwards = longitudinal_;
    }
    const float most = glm::radians(std::max(maxLean, 0.0f));
    // Out of the turn: the top of the body goes the other way from the pull towards the centre.
    const float rollTarget = std::clamp(-glm::radians(rollPerG) * sideways / kG, -most, most);
    const float pitchTarget = std::clamp(-glm::radians(pitchPerG) * forwards / kG, -most, most);
    spring(roll_, rollRate_, rollTarget, springRate, damping, dt);
    spring(pitch_, pitchRate_, pitchTarget, springRate, damping, dt);
    if (!std::isfinite(roll_) || !std::isfinite(pitch_)) roll_ = rollRate_ = pitch_ = pitchRate_ = 0;
    roll_ = std::clamp(roll_, -most, most);
    pitch_ = std::clamp(pitch_, -most, most);
    applyLean();
    if (MeshRenderer* mr = model.get(); mr && !parts_.empty()) poseModel(*mr);
}

namespace {
// About the car's own axes: forward is +Z, right +X. A turn about +Z by a positive angle tips the
// top towards -X, so a lean to the right is the negative angle; a turn about +X by a positive
// angle tips the nose down.
Quat leanOf(float roll, float pitch) { return glm::angleAxis(pitch, Vec3(1, 0, 0)) * glm::angleAxis(-roll, Vec3(0, 0, 1)); }
} // namespace

void VehicleLook::applyLean() {
    const Quat lean = leanOf(roll_, pitch_);
    for (Leaning& l : lean_)
        if (GameObject* o = l.object.get()) o->setLocalRotation(lean * l.rest);
}

void VehicleLook::poseModel(MeshRenderer& mr) {
    auto* car = gameObject().getComponent<VehicleController>();
    // The model stands on its renderer's object; the car's axes are the vehicle's own.
    const Quat lean = leanOf(roll_, pitch_);
    for (const Part& p : parts_) {
        if (p.wheel >= 0) {
            if (auto pose = car ? car->wheelPose(size_t(p.wheel)) : std::nullopt) {
                const Quat tilt = wheelsLean ? lean : Quat(1, 0, 0, 0);
                mr.setPartPose(p.name, tilt * pose->position, tilt * pose->rotation * p.rotation, p.scale);
            }
        } else {
            mr.setPartPose(p.name, lean * p.position, lean * p.rotation, p.scale);
        }
    }
    mr.setPartEmissive("BrakeLights", brakeLight_ * kBrakeLampLit);
    mr.setPartEmissive("ReverseLights", reverseLight_ ? 1.0f : 0.0f);
}

} // namespace siren
