#pragma once
// What a driver asks of a car this frame: the player's controls and the autopilot both speak it.
namespace siren {

struct DrivingInput {
    float throttle = 0;  // 0..1
    float brake = 0;     // 0..1; at a standstill it drives backwards
    float steer = 0;     // -1 (full left) .. 1 (full right)
    float handbrake = 0; // 0..1
};

} // namespace siren
