/*
 * Writes the four stored numbers as the object's rotation on each update, skipping a near-zero
 * quaternion.
 */
#include "game/actors/ClampRotation.h"

#include "engine/core/GameObject.h"

namespace siren {

void ClampRotation::update() {
    Quat q(w, x, y, z);
    if (glm::length(q) < 1e-6f) return;
    if (isLocal) gameObject().setLocalRotation(q);
    else gameObject().setRotation(glm::normalize(q));
}

} // namespace siren
