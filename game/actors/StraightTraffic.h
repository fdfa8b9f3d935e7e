#pragma once
#include "engine/core/Component.h"

namespace siren {

// Keeps a traffic car upright: pitch and roll forced to zero every frame, heading unchanged.
class StraightTraffic : public Component {
public:
    void update() override;
};

} // namespace siren
