#pragma once
// The objective dialog: the objective box (a one-shot message the player closes) and the story box
// (a text typed out a character at a time, its button usable once the typing is done). Either box
// hides the HUD while it is open. A box asked for the text it is showing, or showed less than
// kRepeatQuietSeconds ago, stays as it is (three prisoners boarding in a row announce the same
// drop-off); a different text replaces the one shown.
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
    // Closes both boxes (and stops a typing) before a cut scene or a run's end panel.
    void closeBoxes();

    static constexpr double kRepeatQuietSeconds = 3.0;

    // The start-up text for a level, empty outside 1..10.
    static const char* startupText(int32_t level);

    static void describe(Describe<DialogScript>& d);

private:
    // What a box last showed, and the game time at which it was last seen showing it.
    struct Shown {
        std::string text;
        double seenAt = -1e9;
    };
    bool repeats(Shown& shown, const Ref<GameObject>& box, const std::string& text);
    void hideBox(const Ref<GameObject>& box, Shown& shown);
    void setHud(bool on);
    void setStoryButton(bool interactable);
    Routine PlayText();

    std::string story_;
    bool levelObjectiveShown_ = false;
    Shown objShown_, storyShown_;
};

} // namespace siren
