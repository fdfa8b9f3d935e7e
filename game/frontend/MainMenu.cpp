/*
 * Reacts to three things: entering the scene, each frame, and the operations registered in
 * describe(). Most operations act at once, but going to mode selection is spread out in time by
 * two delayed calls. Preferences and platform are reached through the world and tested for null at
 * each use, so the menu still works without them, minus what they provide.
 */
#include "game/frontend/MainMenu.h"

#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/ads/BrindleAdHandler.h"
#include "game/core/GameConstants.h"
#include "game/core/SceneNames.h"
#include "game/core/StoredValues.h"
#include "game/frontend/MenuHelpers.h"

namespace siren {

void MainMenu::start() {
    world().setTimeScale(1);
    GameConstants::freeModeRequested = false; // free mode ends when the player is back in the menu
    if (PreferenceStore* prefs = world().prefs()) {
        // Created when missing, never changed; flushed by the next save of any scene.
        if (!prefs->hasKey(GameConstants::unlockedLevels)) prefs->setInt(GameConstants::unlockedLevels, 1);
        if (!prefs->hasKey(GameConstants::unlockedLevels2)) prefs->setInt(GameConstants::unlockedLevels2, 1);
    }
    if (Platform* p = world().platform()) p->setScreenOrientation(ScreenOrientation::LandscapeLeft);
}

// The coin text is read afresh from the store each frame, so a changed balance shows without any
// notification; a missing key reads as 0.
void MainMenu::update() {
    if (Text* t = playerCurrency.get())
        if (PreferenceStore* prefs = world().prefs()) t->text = std::to_string(prefs->getInt(GameConstants::currency, 0));
    // Despite its name, policyPanelOn is true once the consent panel has been answered and false
    // while it is asking, so the back key is ignored until then.
    if (GameConstants::policyPanelOn && world().input().released(Action::Back)) {
        BrindleAdHandler::showExitInterstitial();
        menu::show(exitPanel);
    }
}

// The ad rectangle appears at once, ad() follows after 1.5 and scene() after 3.0, so the
// interstitial is requested before the scene changes. Both strings must match the names in
// describe().
void MainMenu::toModeSelection() {
    menu::click(btnSound);
    menu::show(loading);
    BrindleAdHandler::showMREC();
    invoke("ad", 1.5f);
    invoke("scene", 3.0f);
}

void MainMenu::ad() { BrindleAdHandler::showPlayButtonInterstitial(); }

void MainMenu::scene() {
    // Pairs with showMREC() in toModeSelection(); no other method of this class takes the
    // rectangle down.
    BrindleAdHandler::hideMREC();
    world().loadScene(scenes::kModeSelection);
}

void MainMenu::toCharacterSelection() {
    menu::click(btnSound);
    menu::show(loading);
    world().loadScene(scenes::kVehicleSelection);
}

// A second registered name for the same action, so both names lead to the vehicle scene.
void MainMenu::toVehicleSelection() { toCharacterSelection(); }

void MainMenu::toLevelSelection() {
    menu::click(btnSound);
    world().loadScene(scenes::kLevelSelection);
}

void MainMenu::toIntro() {
    menu::click(btnSound);
    menu::show(loading);
    if (PreferenceStore* prefs = world().prefs()) {
        prefs->setInt(GameConstants::entryCheck, 0);
        // Saved at once, before the scene changes, unlike the counts created in start(), which
        // wait for a later save.
        prefs->save();
    }
    world().loadScene(scenes::kCutScene);
}

void MainMenu::RateUs() {
    menu::click(btnSound);
    if (Platform* p = world().platform()) p->openUrl(GameConstants::rateUsLink);
}

void MainMenu::MoreApps() {
    menu::click(btnSound);
    if (Platform* p = world().platform()) p->openUrl(GameConstants::moreAppsLink);
}

void MainMenu::toggleExitScreen(bool val) { menu::show(exitPanel, val); }

// Only asks the platform to quit. Without a platform nothing happens and the panel stays open.
void MainMenu::YesExit() {
    if (Platform* p = world().platform()) p->requestQuit();
}

void MainMenu::NoResumePlay() { menu::hide(exitPanel); }

void MainMenu::describe(Describe<MainMenu>& d) {
    d.field("btnSound", &MainMenu::btnSound)
        .field("exitPanel", &MainMenu::exitPanel)
        .field("loading", &MainMenu::loading)
        .field("playerCurrency", &MainMenu::playerCurrency)
        .op("toModeSelection", &MainMenu::toModeSelection)
        .op("ad", &MainMenu::ad)
        .op("scene", &MainMenu::scene)
        .op("toCharacterSelection", &MainMenu::toCharacterSelection)
        .op("toVehicleSelection", &MainMenu::toVehicleSelection)
        .op("toLevelSelection", &MainMenu::toLevelSelection)
        .op("toIntro", &MainMenu::toIntro)
        .op("RateUs", &MainMenu::RateUs)
        .op("MoreApps", &MainMenu::MoreApps)
        .op("toggleExitScreen", &MainMenu::toggleExitScreen)
        .op("YesExit", &MainMenu::YesExit)
        .op("NoResumePlay", &MainMenu::NoResumePlay);
}

} // namespace siren
