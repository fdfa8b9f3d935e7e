#pragma once
// A flying arrow: moves to its target and disappears near it, when the target is gone, or after
// maxLifetime seconds.
#include "engine/core/Component.h"

namespace siren {

class MovingArrow : public Component {
public:
    Ref<GameObject> target;
    float speed = 1;
    float distance = 1;
    float maxLifetime = 6; // seconds

    void lateUpdate() override;

    static void describe(Describe<MovingArrow>& d);

private:
    float age_ = 0;
};

} // namespace siren
