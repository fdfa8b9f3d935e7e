#pragma once
#include <memory>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"

namespace siren {

class SceneLoadOp;
class Text;

// The eight levels of the active mode, locked ones covered and refused; each open level shows its
// stars and best time.
class LevelSelection : public Component {
public:
    Ref<AudioSource> btnSound;
    Ref<GameObject> loading;
    std::vector<Ref<GameObject>> locks; // entry 0 covers level 1
    Ref<GameObject> selectionBtn;
    Ref<GameObject> lockedPanel;
    std::vector<Ref<Text>> levelStars; // entry 0 on level 1: "★★☆", empty without a record
    std::vector<Ref<Text>> levelBests; // entry 0 on level 1: "Best 1:02.35"
    int32_t currentLevel = 0;

    void start() override;
    void selectLevel(int num);
    // True when the level is open for the active mode (despite the name); shows the locked panel if not.
    bool checkIfLocked(int leveltoCheck);
    void checkLevelsAreLocked();
    void checkLevelsAreLocked2();
    void toCharacterSelection();
    void toVehicleSelection();
    void toGamePlay();
    void gameplay();
    void LoadScreen();
    void toModeSelection();
    void toMainMenu();
    void hideLockedPanel();

    static void describe(Describe<LevelSelection>& d);

private:
    void lockDisplay(int mode);
    void showRecords(int mode);
    Routine loadedScreen();
    std::shared_ptr<SceneLoadOp> async;
};

} // namespace siren
