#pragma once
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"

namespace siren {

// Picks mission mode 1 (prisoner transport) or 2 (special agent).
class ModeSelection : public Component {
public:
    Ref<AudioSource> btnSound;
    Ref<GameObject> loading;

    void start() override;
    void toLevelSelection(int val);
    void selectScene(int selectedScene);
    void toGamePlay();
    void toVehicleSelection();
    void toMainMenu();
    // Free mode: the pizza run on the whole city; the vehicle is chosen first.
    void toFreeMode();

    static void describe(Describe<ModeSelection>& d);
};

} // namespace siren
