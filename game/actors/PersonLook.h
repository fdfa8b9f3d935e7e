#pragma once
// A person drawn from a model file (the person_*.glb figures): the "Leg_L", "Leg_R", "Arm_L" and
// "Arm_R" parts of its MeshRenderer (on this object or below) swing as its Animator says
// (engine/anim/WalkPose.h), as the renderer swings the limbs of the procedural person. Where the
// Animator has a hand goal (a courier holding his box), that arm reaches for it instead, as far as
// the goal's position weight says: the arm turns at the shoulder to point at the goal.
// It poses after the animation pass, so this frame's goals count.
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace siren {

class Animator;
class MeshRenderer;

class PersonLook final : public Component {
public:
    void start() override;
    void lateUpdate() override;

    // The turn at the shoulder that points an arm hanging straight down (along -Y of its part) at
    // `goal`, both in the part's parent's axes with the shoulder at `shoulder`; none when the goal
    // is at the shoulder.
    static std::optional<Quat> reachFor(Vec3 shoulder, Vec3 goal);

    static void describe(Describe<PersonLook>&) {}

private:
    // The arm part's parent's frame in world axes, from the model's rest pose; false without it.
    bool armFrame(const char* arm, Mat4& parentToWorld, Vec3& shoulder) const;

    Ref<MeshRenderer> body_;
    Ref<Animator> animator_;
};

} // namespace siren
