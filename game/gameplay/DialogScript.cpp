/*
 * Drives two message boxes that take the HUD's place: the objective box, filled at once, and the
 * story box, typed out by a routine. showDialogBox and showObjectiveBox first ask repeats whether
 * the text is still up or was seen too recently; a new text goes into that box's Shown record, the
 * box opens and the HUD is hidden. Hiding a box stamps the same record with the game time, from
 * which the next request measures the quiet period. scaleUp skips that question and closes its
 * message through two timed calls. Unset references are skipped at each use.
 */
#include "game/gameplay/DialogScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/GameConstants.h"
#include "game/gameplay/GamePlayManager.h"

namespace siren {

void DialogScript::describe(Describe<DialogScript>& d) {
    d.field("dialogText", &DialogScript::dialogText)
        .field("objText", &DialogScript::objText)
        .field("objBox", &DialogScript::objBox)
        .field("dialogBox", &DialogScript::dialogBox)
        .field("gpm", &DialogScript::gpm)
        .field("speed", &DialogScript::speed)
        .op("showDialogBox", &DialogScript::showDialogBox)
        .op("hideDialogBox", &DialogScript::hideDialogBox)
        .op("hideObjBox", &DialogScript::hideObjBox)
        .op("showCanvas", &DialogScript::showCanvas)
        .op("showObjectiveBox", &DialogScript::showObjectiveBox)
        .op("scaleUp", &DialogScript::scaleUp)
        .op("scaleDown", &DialogScript::scaleDown)
        .op("hideDialog", &DialogScript::hideDialog);
}

namespace {
// Length of the UTF-8 sequence that starts with byte c (1 for a stray continuation byte).
size_t utf8Length(unsigned char c) {
    // Tested from the highest lead byte down, so the first match decides: 0xE2 fails the first
    // test, passes the second and gives 3.
    if (c >= 0xF0) return 4;
    if (c >= 0xE0) return 3;
    if (c >= 0xC0) return 2;
    return 1;
}
} // namespace

const char* DialogScript::startupText(int32_t level) {
    switch (level) {
    case 1: case 5: case 9: case 10: return "Pick Up Passenger From Downtown!";
    case 2: return "Pick Up Passenger From Franklin Heights!";
    case 3: return "Pick Up Passenger From Central Park Towers!";
    case 4: return "Pick Up Passenger Ghetto Area!";
    case 6: return "Pick Up Passenger From Paradise Square!";
    case 7: return "Pick Up Passenger From China Town!";
    case 8: return "Pick Up Passenger From Moscow Avenue!";
    default: return "";
    }
}

void DialogScript::setHud(bool on) {
    if (GamePlayManager* g = gpm.get())
        if (GameObject* hud = g->mainCanvas.get()) hud->setActive(on);
}

void DialogScript::setStoryButton(bool interactable) {
    if (GameObject* box = dialogBox.get())
        if (auto* b = box->getComponent<Button>()) b->interactable = interactable;
}

void DialogScript::start() {
    // Free mode shows its own destinations; a level's objective already written stays.
    if (GameConstants::freeModeRequested || levelObjectiveShown_) return;
    // A refused level has its own panel up, so no objective may open over it.
    if (GamePlayManager* g = gpm.get(); g && g->levelRefused()) return;
    const char* text = startupText(GameConstants::activeLevel);
    if (*text) showDialogBox(text);
}

void DialogScript::showLevelObjective(const std::string& objective) {
    levelObjectiveShown_ = true;
    showDialogBox(objective);
}

bool DialogScript::repeats(Shown& shown, const Ref<GameObject>& box, const std::string& text) {
    const double now = world().time().time;
    GameObject* b = box.get();
    // An open box counts as seen now, so the quiet period starts when it closes. A text shown at
    // 10 s and closed at 20 s is still a repeat at 22 s, but is shown again at 24 s.
    if (b && b->activeSelf()) shown.seenAt = now; // still showing it
    bool same = text == shown.text && now - shown.seenAt <= kRepeatQuietSeconds;
    if (!same) {
        shown.text = text;
        shown.seenAt = now;
    }
    return same;
}

void DialogScript::hideBox(const Ref<GameObject>& box, Shown& shown) {
    if (GameObject* b = box.get()) {
        // Stamped before the box goes inactive, and not at all for a closed box; hiding twice
        // would otherwise stretch the quiet period.
        if (b->activeSelf()) shown.seenAt = world().time().time;
        b->setActive(false);
    }
}

void DialogScript::showDialogBox(std::string textToShow) {
    if (repeats(objShown_, objBox, textToShow)) return;
    // The HUD's objective line keeps the objective once the box is closed.
    if (GamePlayManager* g = gpm.get())
        if (Text* line = g->objTxt.get()) line->text = textToShow;
    // The move comes last because the HUD line above still needs the string.
    if (Text* t = objText.get()) t->text = std::move(textToShow);
    if (GameObject* box = objBox.get()) box->setActive(true);
    setHud(false);
}

void DialogScript::hideDialogBox() {
    hideBox(objBox, objShown_);
    setHud(true);
}

void DialogScript::hideObjBox() {
    // Closes the story box, despite the name.
    hideBox(dialogBox, storyShown_);
    setHud(true);
}

void DialogScript::closeBoxes() {
    GameObject* obj = objBox.get();
    GameObject* story = dialogBox.get();
    // With both boxes closed nothing is touched, so a HUD hidden for another reason stays hidden.
    if (!(obj && obj->activeSelf()) && !(story && story->activeSelf())) return;
    stopAllRoutines();
    hideBox(objBox, objShown_);
    hideBox(dialogBox, storyShown_);
    setHud(true);
}

void DialogScript::showCanvas() { setHud(true); }

void DialogScript::showObjectiveBox(std::string textToShow) {
    if (repeats(storyShown_, dialogBox, textToShow)) return; // its typing goes on
    if (GameObject* box = dialogBox.get()) box->setActive(true);
    // The button stays unusable until PlayText reaches its end; a routine stopped halfway never
    // enables it.
    setStoryButton(false);
    setHud(false);
    story_ = std::move(textToShow);
    if (Text* t = dialogText.get()) t->text = " ";
    // One typing at a time: a new text replaces the one being typed.
    stopAllRoutines();
    startRoutine(PlayText());
}

Routine DialogScript::PlayText() {
    // The loop walks its own copy, so a change to story_ during a wait cannot move the text under
    // k.
    const std::string copy = story_;
    for (size_t k = 0; k < copy.size();) {
        // Appends a whole UTF-8 sequence per step, since half of one is not valid text. The min
        // keeps a sequence cut off at the end of the string inside its bounds.
        size_t n = std::min(utf8Length(static_cast<unsigned char>(copy[k])), copy.size() - k);
        if (Text* t = dialogText.get()) t->text.append(copy, k, n);
        k += n;
        co_await waitSeconds(speed);
    }
    setStoryButton(true);
}

void DialogScript::scaleUp(std::string textToDisplay) {
    stopAllRoutines(); // a typing still running would write into the message
    setHud(false);
    gameObject().setActive(true);
    // The message is shown in the story box's text, so the box is opened with it (ready to close).
    if (GameObject* box = dialogBox.get()) box->setActive(true);
    setStoryButton(true);
    // Recorded by hand, before the string is moved away below, so that showObjectiveBox treats the
    // same text as a repeat.
    storyShown_ = Shown{textToDisplay, world().time().time};
    if (Text* t = dialogText.get()) t->text = std::move(textToDisplay);
    // The message leaves in two timed steps: scaleDown after 3.5 s, then hideDialog 1.2 s later,
    // 4.7 s in all.
    invoke("scaleDown", 3.5f);
}

void DialogScript::scaleDown() { invoke("hideDialog", 1.2f); }

void DialogScript::hideDialog() {
    hideBox(dialogBox, storyShown_);
    setHud(true);
}

} // namespace siren
