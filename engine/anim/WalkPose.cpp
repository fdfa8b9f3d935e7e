/*
 * Turns an Animator's parameters and a clock into four limb angles, keeping nothing between calls.
 * Sitting wins over jumping or cheering, which win over walking; otherwise, or without an
 * animator, the angles stay 0.
 */
#include "engine/anim/WalkPose.h"

#include <cmath>

#include "engine/anim/Animator.h"

namespace siren {

PoseAngles poseFromAnimator(const Animator* a, double time, uint64_t phaseSeed) {
    PoseAngles p;
    if (!a) return p;
    int state = a->getInteger("state");
    bool run = a->getBool("run") || state == 2;
    bool walk = run || a->getBool("walk") || a->getBool("isWalking") || state == 1 || a->getFloat("speed") > 0.1f;
    if (a->getBool("sit")) {
        p.leftLeg = p.rightLeg = 1.5f;
        return p;
    }
    if (a->getBool("jump") || a->getBool("cheer")) {
        float wave = 0.3f * float(std::sin(time * 9.0));
        p.leftArm = -2.6f + wave;
        p.rightArm = -2.6f - wave;
        return p;
    }
    if (walk) {
        double rate = (run ? 2.6 : 1.7) * (a->speed > 0 ? double(a->speed) : 1.0);
        // Seeds repeat after 97: seed 100 gives 3 * 0.37 = 1.11 radians of offset.
        double phase = time * rate * 6.2831853 + double(phaseSeed % 97) * 0.37;
        float amp = run ? 0.75f : 0.45f;
        float s = amp * float(std::sin(phase));
        p.leftLeg = s;
        p.rightLeg = -s;
        // Each arm swings against the leg on its side: a left leg at 0.45 puts the left arm at
        // -0.36.
        p.leftArm = -s * 0.8f;
        p.rightArm = s * 0.8f;
    }
    return p;
}

} // namespace siren
