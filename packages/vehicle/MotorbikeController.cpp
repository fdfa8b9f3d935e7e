/*
 * Runs a crash as a two-state cycle. Going down saves the rider's pose and the body's kinematic
 * flag, freezes the bike and schedules the recovery; each update while down tips the rider
 * further; standing up puts the bike on the road and restores what was saved. down_ guards both
 * transitions, so a repeated call changes nothing.
 */
#include "packages/vehicle/MotorbikeController.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "packages/vehicle/RoadService.h"
#include "packages/vehicle/VehicleController.h"

namespace siren {

void MotorbikeController::describe(Describe<MotorbikeController>& d) {
    d.field("crash", &MotorbikeController::crash)
        .field("rider", &MotorbikeController::rider)
        .field("standUpDelay", &MotorbikeController::standUpDelay)
        .field("fallDuration", &MotorbikeController::fallDuration)
        .field("riderFallDegrees", &MotorbikeController::riderFallDegrees)
        .field("riderDrop", &MotorbikeController::riderDrop)
        .field("down", &MotorbikeController::down_)
        .op("setCrash", &MotorbikeController::setCrash)
        .op("standUp", &MotorbikeController::standUp);
}

void MotorbikeController::beginCrash() {
    if (down_) return;
    down_ = true;
    downTime_ = 0;
    // Taken once per crash, before the first tilt: poseRider() works from these values rather than
    // the current pose, so the tilt does not add up from frame to frame.
    if (GameObject* r = rider.get()) {
        riderPos_ = r->localPosition();
        riderRot_ = r->localRotation();
    }
    if (auto* rb = gameObject().getComponent<Rigidbody>()) {
        wasKinematic_ = rb->isKinematic;
        rb->setKinematic(true);
    }
    if (auto* car = gameObject().getComponent<VehicleController>()) car->setInput(DrivingInput{});
    invoke("standUp", standUpDelay);
}

void MotorbikeController::update() {
    if (crash && !down_) beginCrash();
    if (!down_) return;
    downTime_ += world().time().deltaTime;
    // With the default 0.6 s, 0.3 s gives f = 0.5 and a fall of 0.25: 20 of 80 degrees, 0.175 of
    // 0.7 m. A zero duration drops the rider at once.
    float f = fallDuration > 0 ? std::clamp(downTime_ / fallDuration, 0.0f, 1.0f) : 1.0f;
    poseRider(f * f); // falls faster as it goes
}

void MotorbikeController::poseRider(float fallen) {
    GameObject* r = rider.get();
    if (!r) return;
    Quat tilt = glm::angleAxis(glm::radians(riderFallDegrees * fallen), kForward);
    r->setLocalRotation(tilt * riderRot_);
    r->setLocalPosition(riderPos_ - Vec3(0, riderDrop * fallen, 0));
}

void MotorbikeController::standUp() {
    if (!down_) return;
    GameObject& go = gameObject();
    Vec3 pos = go.position();
    Vec3 fwd = go.forward();
    fwd.y = 0;
    fwd = glm::length(fwd) > 1e-3f ? glm::normalize(fwd) : kForward;
    Vec3 place = pos;
    const RoadQuery* q = roads_.get();
    if (!q)
        if (auto* rs = world().system<RoadService>()) q = rs->query();
    if (q) {
        if (auto p = q->nearestRoadPoint(pos)) {
            place = p->position;
            Vec3 h = p->heading;
            h.y = 0;
            if (glm::length(h) > 1e-3f) {
                h = glm::normalize(h);
                // The road's heading may point against the bike; flipping it then keeps the turn
                // within 90 degrees.
                fwd = glm::dot(h, fwd) >= 0 ? h : -h;
            }
        }
    }
    // A little above the road so the wheels find it from their rest length.
    go.setPositionAndRotation(place + Vec3(0, 0.1f, 0), lookRotation(fwd));
    if (auto* rb = go.getComponent<Rigidbody>()) rb->setKinematic(wasKinematic_);
    poseRider(0);
    down_ = false;
    // Cleared together with down_, or the next update() would start another crash.
    crash = false;
    Log::debug("MotorbikeController on '" + go.path() + "': back on its wheels");
}

} // namespace siren
