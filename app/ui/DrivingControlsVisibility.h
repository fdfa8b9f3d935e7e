#pragma once
// Whether the on-screen driving controls (steer, gas, brake, handbrake) are drawn and take the
// pointer on the desktop, by the player's setting: always, never, or (auto) while the player drives
// by touch or mouse: shown at first and again whenever the pointer goes down, hidden once the
// keyboard or a gamepad drives. The controls' scene objects are left as they are either way.
#include "engine/core/Input.h"
#include "engine/platform/SettingsService.h"

namespace siren {

class DrivingControlsVisibility {
public:
    void setMode(OnScreenControls mode) { mode_ = mode; }
    OnScreenControls mode() const { return mode_; }
    // Once a frame: what the keys and pads hold (not the on-screen buttons) and whether the pointer
    // went down this frame.
    void update(const InputState& devices, bool pointerPressed);
    bool shown() const;

private:
    OnScreenControls mode_ = OnScreenControls::Auto;
    bool drivenByPointer_ = true;
};

// True when the keys or pads drive: a driving action held or a driving axis off its rest.
bool devicesDrive(const InputState& devices);

} // namespace siren
