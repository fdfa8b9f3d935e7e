/*
 * Poses a person's legs and arms each frame by setting part rotations on its mesh. start() finds
 * the mesh and the Animator; lateUpdate() turns the Animator's state into swing angles and blends
 * each arm towards its hand goal by the goal's weight. Goals are in world space, so armFrame()
 * supplies the frame in which reachFor() can compare them with the shoulder.
 */
#include "game/actors/PersonLook.h"

#include "engine/anim/Animator.h"
#include "engine/anim/WalkPose.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelAsset.h"

namespace siren {

void PersonLook::start() {
    std::vector<MeshRenderer*> renderers;
    gameObject().getComponentsInChildren<MeshRenderer>(renderers, true);
    // Having a "Leg_L" part marks the figure itself, so other meshes on the object, such as
    // something carried, are passed over.
    for (MeshRenderer* mr : renderers)
        if (mr->hasPart("Leg_L")) {
            body_ = Ref<MeshRenderer>(mr);
            break;
        }
    animator_ = Ref<Animator>(gameObject().getComponentInChildren<Animator>(true));
}

std::optional<Quat> PersonLook::reachFor(Vec3 shoulder, Vec3 goal) {
    const Vec3 d = goal - shoulder;
    const float length = glm::length(d);
    // Written as a negation so that a NaN length is refused too, before the division below.
    if (!(length > 1e-4f)) return std::nullopt;
    // Only the direction counts, not the arm's length. A goal level with the shoulder and 0.5 m
    // along +Z gives a quarter turn from -Y to +Z.
    return glm::rotation(Vec3(0, -1, 0), d / length);
}

bool PersonLook::armFrame(const char* arm, Mat4& parentToWorld, Vec3& shoulder) const {
    const MeshRenderer* body = body_.get();
    const ModelAsset* asset = body ? body->modelAsset() : nullptr;
    if (!asset) return false;
    const int node = asset->findNode(arm);
    if (node < 0) return false;
    shoulder = asset->nodes[size_t(node)].translation;
    // Each parent is multiplied on the left, giving root * ... * parent. The arm's own matrix is
    // left out because its rotation is what is being worked out.
    Mat4 chain(1);
    for (int p = asset->nodes[size_t(node)].parent; p >= 0; p = asset->nodes[size_t(p)].parent)
        chain = asset->nodes[size_t(p)].restMatrix() * chain;
    parentToWorld = body->gameObject().worldMatrix() * chain;
    return true;
}

void PersonLook::lateUpdate() {
    MeshRenderer* body = body_.get();
    if (!body) return;
    Animator* animator = animator_.get();
    const PoseAngles pose = poseFromAnimator(animator, world().time().time, gameObject().serial());
    // Forward is +Z: a limb hanging down swings forward when turned by -angle about X.
    auto swing = [](float angle) { return glm::angleAxis(-angle, Vec3(1, 0, 0)); };
    body->setPartRotation("Leg_L", swing(pose.leftLeg));
    body->setPartRotation("Leg_R", swing(pose.rightLeg));
    struct Arm {
        const char* part;
        float angle;
        IKGoal goal;
    };
    for (const Arm& arm : {Arm{"Arm_L", pose.leftArm, IKGoal::LeftHand}, Arm{"Arm_R", pose.rightArm, IKGoal::RightHand}}) {
        Quat turn = swing(arm.angle);
        const float weight = animator ? glm::clamp(animator->goal(arm.goal).positionWeight, 0.0f, 1.0f) : 0.0f;
        Mat4 parentToWorld;
        Vec3 shoulder;
        if (weight > 0 && armFrame(arm.part, parentToWorld, shoulder)) {
            // The w of 1 makes this a point, so the frame's translation is undone as well as its
            // rotation.
            const Vec3 goal = Vec3(glm::inverse(parentToWorld) * Vec4(animator->goal(arm.goal).position, 1));
            if (auto reach = reachFor(shoulder, goal)) turn = glm::slerp(turn, *reach, weight);
        }
        body->setPartRotation(arm.part, turn);
    }
}

} // namespace siren
