#pragma once
// The on-screen driving controls: five held buttons. Each frame a flag follows its button's `pressed`
// state (false while the button's object is inactive); a flag without a button keeps whatever code
// set. The desktop program maps touches or the mouse onto the buttons; nothing here knows a keyboard.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace siren {

class CarControls : public Component {
public:
    Ref<GameObject> steerLeftButton, steerRightButton, throttleButton, brakeButton, handbrakeButton;
    bool steerLeft = false, steerRight = false, throttle = false, brake = false, handbrake = false;

    // -1, 0 or 1 from the two steering buttons.
    float steer() const { return (steerRight ? 1.0f : 0.0f) - (steerLeft ? 1.0f : 0.0f); }
    bool anyHeld() const { return steerLeft || steerRight || throttle || brake || handbrake; }

    void update() override;
    void onDisable() override;

    static void describe(Describe<CarControls>& d);
};

} // namespace siren
