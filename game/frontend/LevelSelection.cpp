/*
 * Shows the progress of the active mode and passes the chosen level on through
 * GameConstants::activeLevel, which the following scenes share. The covers, the records and the
 * refusal of locked levels all rest on the same stored count of unlocked levels. A choice normally
 * leads to the vehicle scene; two other paths go straight to gameplay, one after a delay and one
 * by asynchronous loading. When there is a preference store, both of those run sanitizeHandOver()
 * before the load.
 */
#include "game/frontend/LevelSelection.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/SceneLoadOp.h"
#include "engine/ui/Text.h"
#include "game/core/BestTimes.h"
#include "game/core/GameConstants.h"
#include "game/core/SceneNames.h"
#include "game/core/StoredValues.h"
#include "game/frontend/HandOver.h"
#include "game/frontend/MenuHelpers.h"
#include "game/gameplay/Timer.h"

namespace siren {

void LevelSelection::start() {
    menu::hide(selectionBtn);
    // Any mode other than 1 is shown with the covers of mode 2.
    if (GameConstants::activeMode == 1) checkLevelsAreLocked();
    else checkLevelsAreLocked2();
    showRecords(GameConstants::activeMode);
    world().setTimeScale(1);
    currentLevel = GameConstants::activeLevel - 1;
}

void LevelSelection::lockDisplay(int mode) {
    if (!world().prefs()) return;
    int count = stored::unlockedLevels(*world().prefs(), mode, 1);
    // Covers are only taken away, not put back, so a locked level relies on its cover being active
    // already. With a count of 3, entries 0 to 2 are hidden.
    for (size_t i = 0; i < locks.size(); ++i)
        if (int(i) < count) menu::hide(locks[i]);
}

void LevelSelection::showRecords(int mode) {
    PreferenceStore* prefs = world().prefs();
    const int open = prefs ? stored::unlockedLevels(*prefs, mode, 1) : 1;
    // The two lists may differ in length, so the loop runs to the longer one and each write below
    // checks its own bound.
    for (size_t i = 0; i < std::max(levelStars.size(), levelBests.size()); ++i) {
        const int level = int(i) + 1;
        // A locked level shows nothing, whatever is stored for it; 0: no record.
        const int32_t best = prefs && level <= open ? bestTimes::read(*prefs, mode, level).value_or(0) : 0;
        std::string stars, line;
        if (best > 0) {
            stars = bestTimes::starsText(bestTimes::stars(best, Timer::limitForLevel(level).value_or(0)));
            line = "Best " + bestTimes::timeText(best);
        }
        // Written even when empty, which clears any text the label held before.
        if (i < levelStars.size())
            if (Text* t = levelStars[i].get()) t->text = stars;
        if (i < levelBests.size())
            if (Text* t = levelBests[i].get()) t->text = line;
    }
}

void LevelSelection::checkLevelsAreLocked() { lockDisplay(1); }
void LevelSelection::checkLevelsAreLocked2() { lockDisplay(2); }

// Compares against a count, so levels open in sequence: with 3 unlocked, 1 to 3 pass and 4 is
// refused. Without a preference store only level 1 passes. Asking is not free of effects, since a
// refusal changes what is on screen.
bool LevelSelection::checkIfLocked(int leveltoCheck) {
    int count = world().prefs() ? stored::unlockedLevels(*world().prefs(), GameConstants::activeMode, 1) : 1;
    if (count >= leveltoCheck) return true;
    menu::show(lockedPanel);
    menu::hide(selectionBtn);
    return false;
}

void LevelSelection::selectLevel(int num) {
    menu::click(btnSound);
    // The lock test alone would not do: it compares upwards only, so 0 or a negative number would
    // pass, and so would 9 with a count of 9.
    if (num < 1 || num > 8) return; // only the eight levels of a mode can be played
    if (checkIfLocked(num)) {
        GameConstants::activeLevel = num;
        toCharacterSelection();
    }
}

void LevelSelection::toCharacterSelection() {
    menu::click(btnSound);
    menu::show(loading);
    world().loadScene(scenes::kVehicleSelection);
}

void LevelSelection::toVehicleSelection() {
    GameConstants::activeLevel = currentLevel;
    toCharacterSelection();
}

void LevelSelection::toGamePlay() {
    menu::click(btnSound);
    menu::show(loading);
    // The string is the name gameplay() is registered under in describe(), so renaming one means
    // renaming the other.
    invoke("gameplay", 4.0f);
}

void LevelSelection::gameplay() {
    // Done after the delay, right before loading, so the values checked are the ones the gameplay
    // scene gets.
    if (world().prefs()) sanitizeHandOver(*world().prefs());
    world().loadScene(scenes::kGamePlay);
}

void LevelSelection::LoadScreen() {
    if (world().prefs()) sanitizeHandOver(*world().prefs());
    startRoutine(loadedScreen());
}

// Looks at the load once a frame and ends when it is done, or at once if no operation was
// returned. The operation is kept in a member, so it stays referenced after the routine ends.
Routine LevelSelection::loadedScreen() {
    menu::show(loading);
    async = world().loadSceneAsync(scenes::kGamePlay);
    while (true) {
        if (!async || async->isDone()) co_return;
        if (async->progress() == 0.9f) Log::debug("1");
        co_await nextFrame();
    }
}

void LevelSelection::toModeSelection() {
    menu::click(btnSound);
    world().loadScene(scenes::kModeSelection);
}

void LevelSelection::toMainMenu() {
    menu::click(btnSound);
    world().loadScene(scenes::kMainMenu);
}

void LevelSelection::hideLockedPanel() {
    menu::click(btnSound);
    menu::hide(lockedPanel);
}

void LevelSelection::describe(Describe<LevelSelection>& d) {
    d.field("btnSound", &LevelSelection::btnSound)
        .field("loading", &LevelSelection::loading)
        .field("locks", &LevelSelection::locks)
        .field("selectionBtn", &LevelSelection::selectionBtn)
        .field("lockedPanel", &LevelSelection::lockedPanel)
        .field("levelStars", &LevelSelection::levelStars)
        .field("levelBests", &LevelSelection::levelBests)
        .field("currentLevel", &LevelSelection::currentLevel)
        .op("selectLevel", &LevelSelection::selectLevel)
        .op("checkIfLocked", &LevelSelection::checkIfLocked)
        .op("checkLevelsAreLocked", &LevelSelection::checkLevelsAreLocked)
        .op("checkLevelsAreLocked2", &LevelSelection::checkLevelsAreLocked2)
        .op("toCharacterSelection", &LevelSelection::toCharacterSelection)
        .op("toVehicleSelection", &LevelSelection::toVehicleSelection)
        .op("toGamePlay", &LevelSelection::toGamePlay)
        .op("gameplay", &LevelSelection::gameplay)
        .op("LoadScreen", &LevelSelection::LoadScreen)
        .op("toModeSelection", &LevelSelection::toModeSelection)
        .op("toMainMenu", &LevelSelection::toMainMenu)
        .op("hideLockedPanel", &LevelSelection::hideLockedPanel);
}

} // namespace siren
