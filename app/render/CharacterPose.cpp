#include "app/render/CharacterPose.h"

#include <cmath>

namespace siren {

Mat4 jointMatrix(Joint joint, Vec3 pivot, const PoseAngles& pose) {
    float angle = 0;
    switch (joint) {
    case Joint::None: return Mat4(1);
    case Joint::LeftLeg: angle = pose.leftLeg; break;
    case Joint::RightLeg: angle = pose.rightLeg; break;
    case Joint::LeftArm: angle = pose.leftArm; break;
    case Joint::RightArm: angle = pose.rightArm; break;
    }
    if (angle == 0) return Mat4(1);
    // Forward is +Z: a limb hanging down swings forward when turned by -angle about X.
    Mat4 m = glm::translate(Mat4(1), pivot);
    m = glm::rotate(m, -angle, Vec3(1, 0, 0));
    return glm::translate(m, -pivot);
}

} // namespace siren
