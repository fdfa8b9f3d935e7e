#pragma once
// The objective dialog: the objective box (a one-shot message the player closes) and the story box
// (a text typed out a character at a time, its button usable once the typing is done). Either box
// hides the HUD while it is open.
#include <string>

#include "engine/core/Component.h"

namespace siren {

class GamePlayManager;
class Text;

class DialogScript : public Component {
public:
    Ref<Text> dialogText;
    Ref<Text> objText;
    Ref<GameObject> objBox;
    Ref<GameObject> dialogBox;
    Ref<GamePlayManager> gpm;
    float speed = 0.125f;

    void start() override;

    void showDialogBox(std::string textToShow);
    void hideDialogBox();
    void hideObjBox();
    void showCanvas();
    void showObjectiveBox(std::string textToShow);
    void scaleUp(std::string textToDisplay);
    void scaleDown();
    void hideDialog();

    // Level setup shows the level's objective through this: it wins over the start-up text
    // whichever of the two starts first.
    void showLevelObjective(const std::string& objective);

    // The start-up text for a level, empty outside 1..10.
    static const char* startupText(int32_t level);

    static void describe(Describe<DialogScript>& d);

private:
    void setHud(bool on);
    void setStoryButton(bool interactable);
    Routine PlayText();

    std::string story_;
    bool levelObjectiveShown_ = false;
};

} // namespace siren
