#pragma once
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace siren {

// Browses the police vehicles, unlocks them with coins and starts the level with the chosen one.
class CharacterSelection : public Component {
public:
    Ref<AudioSource> btnSound;
    Ref<GameObject> loading;
    std::vector<Ref<GameObject>> characters; // entry k-1 shows vehicle k
    Ref<GameObject> lockImg;
    Ref<GameObject> selectBtn;
    Ref<GameObject> unlockBtn;
    Ref<GameObject> confirmationPanel;
    Ref<GameObject> completionPanel;
    Ref<GameObject> completionPanel2;
    int32_t currentCharacter = 0;
    std::vector<Ref<Slider>> specSliders;
    Ref<Text> playerCurrency;
    Ref<Text> price; // its parent object is the price tag
    std::vector<std::string> names; // shown in nameText for the vehicle on display
    Ref<Text> nameText;

    void start() override;
    void update() override;
    void nextCar();
    void prevCar();
    void unlockCharacter();
    void toggleConfirmationPanel(bool val);
    void toggleCompletionPanel(bool val);
    void toggleCompletionPanel2(bool val);
    void toGamePlay();
    void ad();
    void scene();
    void toLevelSelection();
    void toModeSelection();
    void toMainMenu();
    void test();

    static void describe(Describe<CharacterSelection>& d);

private:
    void showCurrent();
    void refresh(int v);
    void setSliders(int v);
    void showPriceTag(bool visible);
};

} // namespace siren
