/*
 * Remembers whether the pointer or a device drove last, in one flag that update sets and shown
 * reads under Auto.
 */
#include "app/ui/DrivingControlsVisibility.h"

#include <cmath>

namespace siren {

bool devicesDrive(const InputState& s) {
    for (Action a : {Action::Throttle, Action::Brake, Action::SteerLeft, Action::SteerRight, Action::Handbrake})
        if (s.down[size_t(a)]) return true;
    for (float v : s.axes)
        if (std::fabs(v) > 0.05f) return true; // past the rest of a stick or trigger
    return false;
}

void DrivingControlsVisibility::update(const InputState& devices, bool pointerPressed) {
    // The pointer wins when both act in one frame. With neither, the last answer stands, so
    // letting go of a key doesn't bring the controls back.
    if (pointerPressed) drivenByPointer_ = true;
    else if (devicesDrive(devices)) drivenByPointer_ = false;
}

bool DrivingControlsVisibility::shown() const {
    switch (mode_) {
    case OnScreenControls::Always: return true;
    case OnScreenControls::Never: return false;
    case OnScreenControls::Auto: break;
    }
    return drivenByPointer_;
}

} // namespace siren
