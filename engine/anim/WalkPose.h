#pragma once
// A procedural pose for people, read from their Animator's parameters: walking swings legs and
// arms ("walk"/"isWalking"/"run" bools, "speed" float, "state" 1 walking, 2 running), "jump" or
// "cheer" raises the arms, "sit" bends the legs. Each limb turns about X through its joint. The
// renderer poses its procedural person with it; PersonLook poses a model file's limbs.
#include <cstdint>

namespace siren {

class Animator;

struct PoseAngles {
    float leftLeg = 0, rightLeg = 0, leftArm = 0, rightArm = 0; // radians, positive swings forward
};

// `time` in seconds; `phaseSeed` spreads characters so they do not step in unison.
PoseAngles poseFromAnimator(const Animator* animator, double time, uint64_t phaseSeed);

} // namespace siren
