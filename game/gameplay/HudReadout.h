#pragma once
// The HUD's live numbers: the player vehicle's speed and the stored coin balance.
#include "engine/core/Component.h"

namespace siren {

class GamePlayManager;
class Text;

class HudReadout : public Component {
public:
    Ref<GamePlayManager> gpm;
    Ref<Text> speedText; // "42 km/h"
    Ref<Text> coinText;  // the balance, a negative stored value shown as 0

    void lateUpdate() override;

    static void describe(Describe<HudReadout>& d);
};

} // namespace siren
