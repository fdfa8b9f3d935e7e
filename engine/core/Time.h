#pragma once
#include <cstdint>

namespace siren {

// The clock of one World. Game time is real time times the time scale.
struct Time {
    static constexpr float kFixedDelta = 1.0f / 60.0f;
    static constexpr float kMaxRealStep = 0.1f;

    double time = 0;              // game seconds since the world started
    double realtime = 0;          // real seconds since the world started
    float deltaTime = 0;          // this frame's game step
    float unscaledDeltaTime = 0;  // this frame's real step (clamped)
    float timeScale = 1;          // global: 0 stops the world, delayed calls and game-time waits
    float fixedDeltaTime = kFixedDelta;
    double fixedAccumulator = 0;
    uint64_t frameCount = 0;      // number of the current frame (between frames: the last one), from 1
    uint64_t fixedStepCount = 0;
};

} // namespace siren
