#include "packages/motion/ConstantRotate.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace siren {

void ConstantRotate::update() {
    float dt = world().time().deltaTime;
    if (dt <= 0) return;
    GameObject& obj = gameObject();
    const Vec3 angles = degreesPerSecond * dt;
    if (angles != stepAngles_) {
        stepAngles_ = angles;
        step_ = eulerDegrees(angles);
    }
    const Quat step = step_;
    // Local: the step turns the object about its own axes; world: about the fixed axes.
    if (localSpace) obj.setLocalRotation(glm::normalize(obj.localRotation() * step));
    else obj.setRotation(glm::normalize(step * obj.rotation()));
}

} // namespace siren
