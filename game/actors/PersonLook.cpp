#include "game/actors/PersonLook.h"

#include "engine/anim/Animator.h"
#include "engine/anim/WalkPose.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"

namespace siren {

void PersonLook::start() {
    std::vector<MeshRenderer*> renderers;
    gameObject().getComponentsInChildren<MeshRenderer>(renderers, true);
    for (MeshRenderer* mr : renderers)
        if (mr->hasPart("Leg_L")) {
            body_ = Ref<MeshRenderer>(mr);
            break;
        }
    animator_ = Ref<Animator>(gameObject().getComponentInChildren<Animator>(true));
}

void PersonLook::update() {
    MeshRenderer* body = body_.get();
    if (!body) return;
    const PoseAngles pose = poseFromAnimator(animator_.get(), world().time().time, gameObject().serial());
    // Forward is +Z: a limb hanging down swings forward when turned by -angle about X.
    auto swing = [&](const char* part, float angle) { body->setPartRotation(part, glm::angleAxis(-angle, Vec3(1, 0, 0))); };
    swing("Leg_L", pose.leftLeg);
    swing("Leg_R", pose.rightLeg);
    swing("Arm_L", pose.leftArm);
    swing("Arm_R", pose.rightArm);
}

} // namespace siren
