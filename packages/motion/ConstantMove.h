#pragma once
// Moves its object at a constant velocity every frame (game time), in its own axes or the world's.
// Switched off and on with setEnabled, e.g. by a traffic car that halts.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace siren {

class ConstantMove final : public Component {
public:
    Vec3 velocity{0, 0, 1};  // metres a second
    bool localSpace = true;  // along the object's own axes (rotated with it)

    void update() override;

    static void describe(Describe<ConstantMove>& d) {
        d.field("velocity", &ConstantMove::velocity).field("localSpace", &ConstantMove::localSpace);
    }
};

} // namespace siren
