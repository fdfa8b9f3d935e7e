#include "game/actors/ArrowLean.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

namespace siren {

void ArrowLean::describe(Describe<ArrowLean>& d) { d.field("leanDegrees", &ArrowLean::leanDegrees); }

Quat ArrowLean::pose(Vec3 heading, Vec3 toCamera, float leanDegrees) {
    Vec3 h(heading.x, 0, heading.z);
    if (glm::length(h) < 1e-5f) return identityQuat();
    h = glm::normalize(h);
    Vec3 c(toCamera.x, 0, toCamera.z);
    c = glm::length(c) > 1e-5f ? glm::normalize(c) : -h;
    const float lean = glm::radians(leanDegrees);
    // Pitch only in the heading's own vertical plane: the heading on the ground stays exact.
    const float pitch = -lean * glm::dot(h, c);
    const Vec3 forward = std::cos(pitch) * h + std::sin(pitch) * kUp;
    // The top toward the camera, as far as a turn about the arrow's own length allows.
    Vec3 top = std::cos(lean) * kUp + std::sin(lean) * c;
    top -= glm::dot(top, forward) * forward;
    if (glm::length(top) < 1e-5f) top = kUp;
    return lookRotation(forward, glm::normalize(top));
}

void ArrowLean::lateUpdate() {
    GameObject& self = gameObject();
    GameObject* turner = self.parent();
    Vec3 heading = turner ? turner->forward() : self.forward();
    Camera* cam = activeCamera(world());
    Vec3 toCamera = cam ? cam->gameObject().position() - self.position() : -heading;
    self.setRotation(pose(heading, toCamera, leanDegrees));
}

} // namespace siren
