/*
 * Each update gathers the axes and the on-screen controls into a fresh DrivingInput, shapes the
 * handbrake and steering with state kept between frames, and hands the result to the
 * VehicleController on the same object. Disabling clears that state and sends a blank input.
 */
#include "packages/vehicle/PlayerCarInput.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/platform/Accessibility.h"
#include "packages/vehicle/Autopilot.h"
#include "packages/vehicle/VehicleController.h"

namespace siren {

void PlayerCarInput::describe(Describe<PlayerCarInput>& d) {
    d.field("controls", &PlayerCarInput::controls).field("steerSpeed", &PlayerCarInput::steerSpeed);
}

// A set `controls` object decides alone: if it has no CarControls the result is null and the scene
// is not searched. Otherwise the scene search repeats until it finds one, which `found_` then
// keeps.
CarControls* PlayerCarInput::findControls() {
    if (GameObject* o = controls.get()) return o->getComponent<CarControls>();
    if (CarControls* c = found_.get()) return c;
    CarControls* c = world().findObjectOfType<CarControls>(true);
    found_ = c;
    return c;
}

void PlayerCarInput::update() {
    auto* car = gameObject().getComponent<VehicleController>();
    if (!car) return;
    if (auto* ap = gameObject().getComponent<Autopilot>(); ap && ap->isActiveAndEnabled() && ap->engaged()) return;

    const Input& in = world().input();
    if (in.pressed(Action::Reset)) car->resetOnRoad();

    DrivingInput d;
    d.throttle = in.axis(Axis::Throttle);
    d.brake = in.axis(Axis::Brake);
    d.handbrake = in.axis(Axis::Handbrake);
    float steer = in.axis(Axis::Steer);
    CarControls* cc = findControls();
    if (cc && cc->isActiveAndEnabled()) {
        if (cc->throttle) d.throttle = 1;
        if (cc->brake) d.brake = 1;
        if (cc->handbrake) d.handbrake = 1;
        steer += cc->steer();
    }
    // Toggled (the player's setting), a press pulls the handbrake on and the next lets it off.
    const bool handbrakeHeld = d.handbrake > 0.5f;
    if (accessibility(world()).handbrake == PressMode::Toggle) {
        // Only the frame where the press begins flips the latch, so holding the key for many
        // frames counts once.
        if (handbrakeHeld && !handbrakeWasHeld_) handbrakeLatched_ = !handbrakeLatched_;
        d.handbrake = handbrakeLatched_ ? 1.0f : 0.0f;
    } else {
        handbrakeLatched_ = false;
    }
    handbrakeWasHeld_ = handbrakeHeld;
    // Both sources were added, so left on one and right on the other cancel out, and two full
    // rights still give 1. NaN passes through the clamp.
    steer = std::clamp(steer, -1.0f, 1.0f);
    // A bad axis value is the controller's to report; keep the smoothed steering sane meanwhile.
    if (std::isfinite(steer)) steer_ = moveTowards(steer_, steer, steerSpeed * world().time().deltaTime);
    d.steer = std::isfinite(steer) ? steer_ : steer;
    car->setInput(d);
}

void PlayerCarInput::onDisable() {
    steer_ = 0;
    handbrakeLatched_ = handbrakeWasHeld_ = false;
    if (auto* car = gameObject().getComponent<VehicleController>()) car->setInput(DrivingInput{});
}

} // namespace siren
