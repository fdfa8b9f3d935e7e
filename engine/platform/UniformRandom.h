#pragma once
// Uniform numbers from a 64-bit Mersenne Twister. The standard distributions differ between
// standard libraries; these mappings are ours, so a seed replays the same game everywhere.
#include <cstdint>
#include <random>

namespace siren {

// Uniform in [minInclusive, maxExclusive); minInclusive when the range is empty. Unbiased.
int uniformInt(std::mt19937_64& g, int minInclusive, int maxExclusive);
// Uniform in [minInclusive, maxInclusive], both ends reachable; the bounds may come in either order.
float uniformFloat(std::mt19937_64& g, float minInclusive, float maxInclusive);

} // namespace siren
