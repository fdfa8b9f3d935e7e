#pragma once
// Turns an arrow toward the current destination and keeps launching flying arrows at it.
// Destination points set its Target; without one it does nothing.
#include "engine/core/Component.h"

namespace siren {

class LookAtTargetController : public Component {
public:
    Ref<GameObject> Target;
    bool smooth = true;
    float damping = 6;
    TemplateRef movingArrow;
    Ref<GameObject> movingArrowSP;

    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override;
    void moveArrow();

    static void describe(Describe<LookAtTargetController>& d);
};

} // namespace siren
