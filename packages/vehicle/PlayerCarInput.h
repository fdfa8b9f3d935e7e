#pragma once
// The player's hands on the wheel: the driving axes and actions of world().input() (keyboard,
// gamepad) and the on-screen CarControls, merged into one DrivingInput for the VehicleController on
// this object. The Reset action puts the car back on the road. While an engaged Autopilot sits on
// the same object, the player's input is left out. The handbrake is held, or (the player's setting,
// AccessibilitySettings::handbrake) toggled: one press on, the next off.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "packages/vehicle/CarControls.h"

namespace siren {

class PlayerCarInput : public Component {
public:
    Ref<GameObject> controls;  // the object with the CarControls; empty: the one in the scene
    float steerSpeed = 6;      // how fast the steering follows the controls (full lock in 1/6 s)

    void update() override;
    void onDisable() override;

    static void describe(Describe<PlayerCarInput>& d);

private:
    CarControls* findControls();
    Ref<CarControls> found_;
    float steer_ = 0;
    bool handbrakeLatched_ = false; // toggled on
    bool handbrakeWasHeld_ = false;
};

} // namespace siren
