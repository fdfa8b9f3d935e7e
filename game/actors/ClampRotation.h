#pragma once
#include "engine/core/Component.h"

namespace siren {

// Pins its object to a fixed orientation (a quaternion x, y, z, w), in the world or relative to
// the parent, whatever the parent or physics did to it.
class ClampRotation : public Component {
public:
    float x = 0, y = 0, z = 0, w = 1;
    bool isLocal = false;

    void update() override;

    static void describe(Describe<ClampRotation>& d) {
        d.field("x", &ClampRotation::x).field("y", &ClampRotation::y).field("z", &ClampRotation::z)
            .field("w", &ClampRotation::w).field("isLocal", &ClampRotation::isLocal);
    }
};

} // namespace siren
