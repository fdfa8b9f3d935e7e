#pragma once
// The model of a guidance arrow, on a child of the object that turns toward the destination
// (LookAtTargetController): it points the way its parent points on the ground, that heading kept
// exactly, and leans toward the camera so that a chase camera, which sees it from a little above
// and behind, reads its direction in every heading: pointing away it lifts its nose, pointing
// back it dips it, pointing aside it rolls its top toward the camera.
#include "engine/core/Component.h"

namespace siren {

class ArrowLean final : public Component {
public:
    float leanDegrees = 35; // how far the arrow's top turns toward the camera

    void lateUpdate() override;

    // The arrow's rotation for a heading on the ground and the direction from the arrow to the
    // camera (any length; without a camera pass the way back along the heading).
    static Quat pose(Vec3 heading, Vec3 toCamera, float leanDegrees);

    static void describe(Describe<ArrowLean>& d);
};

} // namespace siren
