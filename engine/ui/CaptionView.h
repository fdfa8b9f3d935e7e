#pragma once
// Shows the World's captions (see Captions) in this object's Text, one line each, and its Image
// (the box behind them) only while there are some.
#include "engine/core/Component.h"

namespace siren {

class CaptionView final : public Component {
public:
    void lateUpdate() override;

    static void describe(Describe<CaptionView>&) {}
};

} // namespace siren
