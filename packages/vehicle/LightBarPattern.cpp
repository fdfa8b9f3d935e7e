#include "packages/vehicle/LightBarPattern.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace siren {

namespace {

float modeRate(SirenMode mode) {
    switch (mode) {
    case SirenMode::On: return LightBarPattern::kSteadyRate;
    case SirenMode::Wail: return LightBarPattern::kWailRate;
    case SirenMode::Yelp: return LightBarPattern::kYelpRate;
    case SirenMode::Off: break;
    }
    return 0;
}

// A lamp lit while u (the group's turn, 0..1) is in [from, to): full or dark, or (calm) a soft
// swell over the interval above the calm floor.
float lampLight(double u, double from, double to, bool calm) {
    const bool inside = u >= from && u < to;
    if (!calm) return inside ? 1.0f : 0.0f;
    if (!inside) return LightBarPattern::kCalmFloor;
    const double x = (u - from) / (to - from);
    return LightBarPattern::kCalmFloor + (1 - LightBarPattern::kCalmFloor) * float(std::sin(std::numbers::pi * x));
}

float dark(bool calm) { return calm ? LightBarPattern::kCalmFloor : 0.0f; }

// One group's lamps during its turn (u in 0..1) of cycle number `cycle`, or dark outside it (u < 0).
void groupLight(SirenMode mode, double u, int64_t cycle, bool calm, std::vector<float>& lamps) {
    const int n = int(lamps.size());
    for (int i = 0; i < n; ++i) {
        float v = dark(calm);
        if (u >= 0) {
            switch (mode) {
            case SirenMode::On: v = lampLight(u, 0, 1, calm); break;
            case SirenMode::Wail: {
                // One lamp at a time from the outermost in, over the first nine tenths of the turn.
                // Calm, the lamps join in one by one and fade together: the group swells once,
                // where lamps swelling in turn would make it flicker.
                const double step = 0.9 / n;
                v = lampLight(u, step * i, calm ? 0.9 : step * (i + 1), calm);
                break;
            }
            case SirenMode::Yelp: {
                const bool oddLamp = i % 2 == 0; // lamp 1 is index 0
                const bool oddTurn = cycle % 2 == 0;
                if (n == 1 || oddLamp == oddTurn) v = lampLight(u, 0, 1, calm);
                break;
            }
            case SirenMode::Off: break;
            }
        }
        lamps[size_t(i)] = v;
    }
}

float mean(const std::vector<float>& v) {
    if (v.empty()) return 0;
    float s = 0;
    for (float x : v) s += x;
    return s / float(v.size());
}

} // namespace

float LightBarPattern::flashRate(SirenMode mode, float maxFlashesPerSecond) {
    const float rate = modeRate(mode);
    if (rate <= 0) return 0;
    // A limit that is not a number, or none at all, still lets the lights turn slowly.
    const float limit = std::isfinite(maxFlashesPerSecond) ? std::max(maxFlashesPerSecond, 0.25f) : 0.25f;
    return std::min(rate, limit * LightBarPattern::kLimitShare);
}

float LightBarPattern::cycleSeconds(SirenMode mode, float maxFlashesPerSecond) {
    const float rate = flashRate(mode, maxFlashesPerSecond);
    return rate > 0 ? 1.0f / rate : 0.0f;
}

LightBarState LightBarPattern::at(SirenMode mode, double seconds, int segments, float maxFlashesPerSecond, bool calm) {
    LightBarState s;
    const size_t n = size_t(std::clamp(segments, 1, 16));
    s.red.assign(n, 0.0f);
    s.blue.assign(n, 0.0f);
    const float cycle = cycleSeconds(mode, maxFlashesPerSecond);
    if (cycle <= 0 || !std::isfinite(seconds)) return s;
    const double cycles = seconds / cycle;
    const double whole = std::floor(cycles);
    const double phase = cycles - whole;
    const auto number = int64_t(whole);
    // Red takes the first half of the cycle, blue the second.
    groupLight(mode, phase < 0.5 ? phase * 2 : -1, number, calm, s.red);
    groupLight(mode, phase >= 0.5 ? phase * 2 - 1 : -1, number, calm, s.blue);
    s.redGroup = mean(s.red);
    s.blueGroup = mean(s.blue);
    return s;
}

} // namespace siren
