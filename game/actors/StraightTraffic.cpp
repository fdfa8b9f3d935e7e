/*
 * Takes the heading as atan2(x, z) of the rotated forward axis and rebuilds the local rotation
 * from that yaw alone.
 */
#include "game/actors/StraightTraffic.h"

#include <cmath>

#include "engine/core/GameObject.h"

namespace siren {

void StraightTraffic::update() {
    Quat q = gameObject().localRotation();
    Vec3 f = q * kForward;
    float yaw = std::atan2(f.x, f.z);
    gameObject().setLocalRotation(glm::angleAxis(yaw, kUp));
}

} // namespace siren
