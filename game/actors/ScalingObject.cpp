/*
 * Moves an object's scale towards a target that is its starting scale times a factor, and shifts
 * that factor by one whenever a target is reached.
 */
#include "game/actors/ScalingObject.h"

#include <algorithm>

#include "engine/core/World.h"

namespace siren {

namespace {
// Compares squared lengths, so scales less than 0.00001 apart count as equal.
bool same(Vec3 a, Vec3 b) {
    Vec3 d = a - b;
    return glm::dot(d, d) < 1e-10f;
}
} // namespace

void ScalingObject::start() {
    // Has to be read before the scale is set, or startSize would be counted twice. A scale of 2
    // with startSize 3 begins at 6.
    baseScale = gameObject().localScale();
    gameObject().setLocalScale(baseScale * startSize);
    currScale = startSize;
    targetScale = baseScale * startSize;
}

void ScalingObject::update() {
    Vec3 s = moveTowards(gameObject().localScale(), targetScale, speed * world().time().deltaTime);
    gameObject().setLocalScale(s);
    if (same(s, targetScale)) ChangeSize(false);
    if (same(s, baseScale)) ChangeSize(true);
}

void ScalingObject::ChangeSize(bool bigger) {
    currScale += bigger ? 1.0f : -1.0f;
    // At a minSize of 1, a step down from 1 gives 0 and is brought back to 1. std::clamp needs
    // minSize to be no greater than maxSize.
    currScale = std::clamp(currScale, minSize, maxSize);
    targetScale = baseScale * currScale;
}

void ScalingObject::describe(Describe<ScalingObject>& d) {
    d.field("startSize", &ScalingObject::startSize)
        .field("minSize", &ScalingObject::minSize)
        .field("maxSize", &ScalingObject::maxSize)
        .field("speed", &ScalingObject::speed)
        .field("targetScale", &ScalingObject::targetScale)
        .field("baseScale", &ScalingObject::baseScale)
        .field("currScale", &ScalingObject::currScale)
        .op("ChangeSize", &ScalingObject::ChangeSize);
}

} // namespace siren
