#pragma once
// A person drawn from a model file (the person_*.glb figures): the "Leg_L", "Leg_R", "Arm_L" and
// "Arm_R" parts of its MeshRenderer (on this object or below) swing as its Animator says
// (engine/anim/WalkPose.h), as the renderer swings the limbs of the procedural person.
#include "engine/core/Component.h"

namespace siren {

class Animator;
class MeshRenderer;

class PersonLook final : public Component {
public:
    void start() override;
    void update() override;

    static void describe(Describe<PersonLook>&) {}

private:
    Ref<MeshRenderer> body_;
    Ref<Animator> animator_;
};

} // namespace siren
