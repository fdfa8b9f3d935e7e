/*
 * Both random draws use one generator, seeded from std::random_device until seedRandom replaces
 * that, so the order of calls matters to a seeded sequence.
 */
#include "app/platform/DesktopPlatform.h"

#include "engine/platform/UniformRandom.h"

namespace siren {

DesktopPlatform::DesktopPlatform() : zone_(TimeZone::processLocal()), random_(std::random_device{}()) {}

int DesktopPlatform::randomInt(int minInclusive, int maxExclusive) {
    return uniformInt(random_, minInclusive, maxExclusive);
}

float DesktopPlatform::randomFloat(float minInclusive, float maxInclusive) {
    return uniformFloat(random_, minInclusive, maxInclusive);
}

} // namespace siren
