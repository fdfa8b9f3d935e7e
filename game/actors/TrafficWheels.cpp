/*
 * Rolls the wheels by the distance the object really covered between two updates, whatever moved
 * it. start() must run first: it finds the body mesh and sets the position the first step is
 * measured from.
 */
#include "game/actors/TrafficWheels.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"

namespace siren {

namespace {
constexpr const char* kWheelParts[] = {"Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR"};
}

void TrafficWheels::start() {
    std::vector<MeshRenderer*> renderers;
    gameObject().getComponentsInChildren<MeshRenderer>(renderers, true);
    for (MeshRenderer* mr : renderers)
        if (mr->hasPart(kWheelParts[0])) {
            body_ = Ref<MeshRenderer>(mr);
            break;
        }
    last_ = gameObject().position();
}

void TrafficWheels::update() {
    MeshRenderer* body = body_.get();
    const Vec3 now = gameObject().position();
    const float along = glm::dot(now - last_, gameObject().forward());
    // Stored before the early returns, so a jump is skipped once and the next step starts from the
    // new place.
    last_ = now;
    if (!body || radius <= 0) return;
    // A jump (a car put somewhere new) is not rolled.
    if (std::fabs(along) > 5) return;
    // With radius 0.34, a step of 0.17 m adds 0.5 rad, and reversing subtracts. Dropping whole
    // turns keeps the float precise on long drives.
    angle_ = std::fmod(angle_ + along / radius, 6.2831853f);
    const Quat roll = glm::angleAxis(angle_, Vec3(1, 0, 0));
    for (const char* part : kWheelParts) body->setPartRotation(part, roll);
}

} // namespace siren
