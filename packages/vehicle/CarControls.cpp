/*
 * Copies the state of five on-screen buttons into five flags on each update, through one helper
 * that decides when a flag may be overwritten. Disabling the component clears the flags, whoever
 * set them.
 */
#include "packages/vehicle/CarControls.h"

#include "engine/ui/Button.h"

namespace siren {

namespace {
// An unassigned button leaves the flag alone, so other code can drive it. An assigned one
// overwrites the flag on every call, and reads as released when its object is gone or inactive, or
// its Button is missing, disabled or not interactable.
void follow(const Ref<GameObject>& button, bool& flag) {
    if (button.handle().empty()) return;
    GameObject* o = button.get();
    Button* b = o ? o->getComponent<Button>() : nullptr;
    flag = b && o->activeInHierarchy() && b->enabled() && b->interactable && b->pressed;
}
} // namespace

void CarControls::describe(Describe<CarControls>& d) {
    d.field("steerLeftButton", &CarControls::steerLeftButton)
        .field("steerRightButton", &CarControls::steerRightButton)
        .field("throttleButton", &CarControls::throttleButton)
        .field("brakeButton", &CarControls::brakeButton)
        .field("handbrakeButton", &CarControls::handbrakeButton)
        .field("steerLeft", &CarControls::steerLeft)
        .field("steerRight", &CarControls::steerRight)
        .field("throttle", &CarControls::throttle)
        .field("brake", &CarControls::brake)
        .field("handbrake", &CarControls::handbrake);
}

void CarControls::update() {
    follow(steerLeftButton, steerLeft);
    follow(steerRightButton, steerRight);
    follow(throttleButton, throttle);
    follow(brakeButton, brake);
    follow(handbrakeButton, handbrake);
}

// Hidden controls hold nothing down: a button released while hidden never reports it.
void CarControls::onDisable() { steerLeft = steerRight = throttle = brake = handbrake = false; }

} // namespace siren
