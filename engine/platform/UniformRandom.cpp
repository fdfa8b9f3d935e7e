#include "engine/platform/UniformRandom.h"

#include <algorithm>
#include <cmath>

namespace siren {

int uniformInt(std::mt19937_64& g, int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const uint64_t range = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Draws below 2^64 mod range would favour the low results: draw again.
    const uint64_t threshold = (0 - range) % range;
    uint64_t x;
    do {
        x = g();
    } while (x < threshold);
    return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(x % range));
}

float uniformFloat(std::mt19937_64& g, float minInclusive, float maxInclusive) {
    // 24 bits: every step is a float in [0, 1], and 1 itself is reachable.
    const double u = static_cast<double>(g() >> 40) / 16777215.0;
    if (std::isnan(minInclusive) || std::isnan(maxInclusive)) return minInclusive;
    const double lo = minInclusive, hi = maxInclusive;
    const float v = static_cast<float>(lo + (hi - lo) * u);
    return std::clamp(v, std::min(minInclusive, maxInclusive), std::max(minInclusive, maxInclusive));
}

} // namespace siren
