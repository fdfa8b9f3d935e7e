#pragma once
// Where the procedural person's limbs go for a pose (engine/anim/WalkPose.h reads the pose from the
// Animator's parameters).
#include "app/render/ModelData.h"
#include "engine/anim/WalkPose.h"

namespace siren {

// The model-space matrix of a part hanging from `joint` (identity for Joint::None).
Mat4 jointMatrix(Joint joint, Vec3 pivot, const PoseAngles& pose);

} // namespace siren
