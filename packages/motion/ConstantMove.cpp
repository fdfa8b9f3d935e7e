/*
 * Adds velocity times the game step to the object's position, first turning that step by its
 * rotation when localSpace is set.
 */
#include "packages/motion/ConstantMove.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace siren {

void ConstantMove::update() {
    float dt = world().time().deltaTime;
    if (dt <= 0) return;
    GameObject& obj = gameObject();
    Vec3 step = velocity * dt;
    if (localSpace) step = obj.rotation() * step;
    obj.setPosition(obj.position() + step);
}

} // namespace siren
