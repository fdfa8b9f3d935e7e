#pragma once
// The main menu: makes sure the level progress exists, shows the coins, leads to the other scenes and
// opens the quit panel on the back key once the consent panel has been answered.
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/ui/Text.h"

namespace siren {

class MainMenu : public Component {
public:
    Ref<AudioSource> btnSound;
    Ref<GameObject> exitPanel;
    Ref<GameObject> loading;
    Ref<Text> playerCurrency;

    void start() override;
    void update() override;

    void toModeSelection();
    void ad();
    void scene();
    void toCharacterSelection();
    void toVehicleSelection();
    void toLevelSelection();
    void toIntro();
    void RateUs();
    void MoreApps();
    void toggleExitScreen(bool val);
    void YesExit();
    void NoResumePlay();

    static void describe(Describe<MainMenu>& d);
};

} // namespace siren
