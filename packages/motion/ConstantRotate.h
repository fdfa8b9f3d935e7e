#pragma once
// Turns its object at a constant rate every frame (game time): wheels, beacons, signs.
// Switched off and on with setEnabled, e.g. by a traffic car that halts.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace siren {

class ConstantRotate final : public Component {
public:
    Vec3 degreesPerSecond{0, 90, 0};  // about X, Y and Z
    bool localSpace = true;           // about the object's own axes; otherwise the world's

    void update() override;

    static void describe(Describe<ConstantRotate>& d) {
        d.field("degreesPerSecond", &ConstantRotate::degreesPerSecond).field("localSpace", &ConstantRotate::localSpace);
    }

private:
    // The last frame's turn: frames of one length (every headless frame) turn by the same step.
    Vec3 stepAngles_{0};
    Quat step_{1, 0, 0, 0};
};

} // namespace siren
