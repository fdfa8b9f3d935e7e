#pragma once
// The action layer between devices and the game. The platform layer (desktop devices, the automation
// script) fills an InputState each frame; game code reads actions and axes, never keys.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/Math.h"

namespace siren {

enum class Action {
    Back,      // the back key (Escape on desktop, the back button on Android)
    Pause,
    Confirm,
    Siren,
    Reset,     // put the vehicle back on the road
    LookBack,
    Handbrake,
    Throttle,  // digital forms of the driving axes, for buttons and keys
    Brake,
    SteerLeft,
    SteerRight,
    Screenshot,
    Fullscreen,
    Count
};

enum class Axis { Throttle, Brake, Steer, Handbrake, Count };

std::string_view actionName(Action a);
std::optional<Action> actionFromName(std::string_view name);
std::string_view axisName(Axis a);
std::optional<Axis> axisFromName(std::string_view name);

// One finger on the screen. A finger shows while it touches and, with `down` false, in the one
// state after it was lifted (so a tap shorter than a frame still reaches the UI).
struct TouchPoint {
    int64_t id = -1;    // the platform's finger id, the same for as long as the finger touches
    Vec2 position{0};   // in reference UI units
    bool down = false;
};

struct InputState {
    static constexpr size_t kMaxTouches = 10;

    std::array<bool, size_t(Action::Count)> down{};
    std::array<float, size_t(Axis::Count)> axes{}; // steer -1..1, the others 0..1
    Vec2 pointer{0};                                // the mouse, in reference UI units
    bool pointerDown = false;
    // The fingers on a touch screen: touches[0 .. touchCount). The mouse is not among them.
    std::array<TouchPoint, kMaxTouches> touches{};
    size_t touchCount = 0;
};

class Input {
public:
    // Step 1 of the frame: the new state; pressed/released are against the previous one.
    void sample(const InputState& s);
    bool held(Action a) const { return cur_.down[size_t(a)] && !consumed_[size_t(a)]; }
    bool pressed(Action a) const { return held(a) && !prev_.down[size_t(a)]; }
    bool released(Action a) const {
        return !cur_.down[size_t(a)] && prev_.down[size_t(a)] && !releaseHidden_[size_t(a)];
    }
    // The rest of this press belongs to whoever took it: held, pressed and released read false
    // until the action has been let go (a panel's back button must not also open the quit panel
    // of the screen beneath). Taken in the frame of its release, only the release is hidden.
    void consume(Action a);
    // Axis value; a held digital action counts too (Throttle/Brake 1, SteerLeft -1, SteerRight 1).
    float axis(Axis a) const;
    const InputState& state() const { return cur_; }

    // What one frame hands the next: this frame's state (the next one's edges are against it) and
    // the presses taken. A replay that starts between two frames puts it back.
    struct Carry {
        InputState last;
        std::array<bool, size_t(Action::Count)> consumed{};
    };
    Carry carry() const { return {cur_, consumed_}; }
    void restore(const Carry& c) {
        cur_ = c.last;
        consumed_ = c.consumed;
        releaseHidden_ = {};
    }

private:
    InputState cur_{}, prev_{};
    std::array<bool, size_t(Action::Count)> consumed_{};      // held, and taken
    std::array<bool, size_t(Action::Count)> releaseHidden_{}; // released this frame, and taken
};

} // namespace siren
