#pragma once
#include "engine/core/Component.h"

namespace siren {

// Makes its object pulse in size between minSize and maxSize times its scene scale.
class ScalingObject : public Component {
public:
    float startSize = 3;
    float minSize = 1;
    float maxSize = 6;
    float speed = 2;
    Vec3 targetScale{1};
    Vec3 baseScale{1};
    float currScale = 3;

    void start() override;
    void update() override;
    void ChangeSize(bool bigger);

    static void describe(Describe<ScalingObject>& d);
};

} // namespace siren
