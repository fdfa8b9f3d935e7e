/*
 * Steps toward the target each frame and destroys its own object on arrival, on age or on loss of
 * the target.
 */
#include "game/actors/MovingArrow.h"

#include <cmath>

#include "engine/core/World.h"
#include "game/actors/MovingArrow.h"

namespace siren {

void MovingArrow::lateUpdate() {
    GameObject* t = target.get();
    age_ += world().time().deltaTime;
    if (!t || age_ > maxLifetime) {
        world().destroy(&gameObject());
        return;
    }
    // At the default speed of 1 an arrow covers about 6 m at most before maxLifetime ends it.
    Vec3 p = moveTowards(gameObject().position(), t->position(), speed * world().time().deltaTime);
    gameObject().setPosition(p);
    Vec3 dir = t->position() - p;
    // A step can land exactly on the target, which leaves no direction to face.
    if (glm::length(dir) > 1e-4f) gameObject().setRotation(lookRotation(dir));
    distance = glm::length(dir);
    if (distance <= 2) world().destroy(&gameObject());
}

void MovingArrow::describe(Describe<MovingArrow>& d) {
    d.field("target", &MovingArrow::target)
        .field("speed", &MovingArrow::speed)
        .field("distance", &MovingArrow::distance)
        .field("maxLifetime", &MovingArrow::maxLifetime);
}

} // namespace siren
