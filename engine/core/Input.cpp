/*
 * Turns the device state of each frame into actions and axes. sample keeps the last two states;
 * held, pressed and released compare them and leave out presses taken through consume. It must run
 * once per frame, as a second call would wipe the edges.
 */
#include "engine/core/Input.h"

#include <algorithm>

namespace siren {

namespace {
// The position in the table is the enum value. The assertions below check the counts, not the
// order.
constexpr std::string_view kActionNames[] = {"back",     "pause",    "confirm",   "siren",      "reset",
                                             "lookback", "handbrake", "throttle", "brake",      "steerleft",
                                             "steerright", "screenshot", "fullscreen"};
constexpr std::string_view kAxisNames[] = {"throttle", "brake", "steer", "handbrake"};
static_assert(std::size(kActionNames) == size_t(Action::Count));
static_assert(std::size(kAxisNames) == size_t(Axis::Count));
} // namespace

std::string_view actionName(Action a) { return kActionNames[size_t(a)]; }
std::optional<Action> actionFromName(std::string_view name) {
    for (size_t k = 0; k < size_t(Action::Count); ++k)
        if (kActionNames[k] == name) return Action(k);
    return std::nullopt;
}
std::string_view axisName(Axis a) { return kAxisNames[size_t(a)]; }
std::optional<Axis> axisFromName(std::string_view name) {
    for (size_t k = 0; k < size_t(Axis::Count); ++k)
        if (kAxisNames[k] == name) return Axis(k);
    return std::nullopt;
}

void Input::sample(const InputState& s) {
    prev_ = cur_;
    cur_ = s;
    // A taken press ends with its release, which is hidden too.
    for (size_t k = 0; k < consumed_.size(); ++k) {
        // Must read consumed_ before the next line clears it. A press taken while held hides its
        // release on the frame it goes up, and the frame after that starts with both flags false.
        releaseHidden_[k] = consumed_[k] && !cur_.down[k] && prev_.down[k];
        if (!cur_.down[k]) consumed_[k] = false;
    }
}

void Input::consume(Action a) {
    const size_t k = size_t(a);
    if (cur_.down[k]) consumed_[k] = true;
    else if (prev_.down[k]) releaseHidden_[k] = true;
}

float Input::axis(Axis a) const {
    float v = cur_.axes[size_t(a)];
    switch (a) {
    case Axis::Throttle: if (held(Action::Throttle)) v = std::max(v, 1.0f); break;
    case Axis::Brake: if (held(Action::Brake)) v = std::max(v, 1.0f); break;
    case Axis::Handbrake: if (held(Action::Handbrake)) v = std::max(v, 1.0f); break;
    // Keys add to the analog value: 0.4 with SteerRight gives 1.4, clamped to 1, while both keys
    // cancel out and leave 0.4.
    case Axis::Steer:
        if (held(Action::SteerLeft)) v -= 1;
        if (held(Action::SteerRight)) v += 1;
        v = std::clamp(v, -1.0f, 1.0f);
        break;
    case Axis::Count: break;
    }
    return v;
}

} // namespace siren
