// The gameplay controller, in the order of its sections below:
//   describe; helpers (pay, sounds, panels, reloading the run)
//   scene start and the per-frame check (a level without its data is refused here)
//   the two run ends (LevelComplete, GameOver and the failure's reason)
//   reward and unlock; navigation; panels; fade; free mode; rewarded videos; play time
#include "game/gameplay/GamePlayManager.h"

#include <algorithm>
#include <cstdint>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Accessibility.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ads/BrindleAdHandler.h"
#include "game/ads/RewardedRequest.h"
#include "game/analytics/Analytics.h"
#include "game/core/GameConstants.h"
#include "game/core/SceneNames.h"
#include "game/core/StoredValues.h"
#include "game/gameplay/BestTimeBoard.h"
#include "game/gameplay/DialogScript.h"
#include "game/gameplay/DoneSceneFadeInOut.h"
#include "game/gameplay/LevelManager.h"
#include "game/gameplay/LevelTables.h"
#include "game/gameplay/PlaceAtLandmark.h"
#include "game/gameplay/Timer.h"
#include "packages/vehicle/PoliceSiren.h"

namespace siren {

void GamePlayManager::describe(Describe<GamePlayManager>& d) {
    d.field("player", &GamePlayManager::player)
        .field("policeCar", &GamePlayManager::policeCar)
        .field("policeJeep", &GamePlayManager::policeJeep)
        .field("policeBus", &GamePlayManager::policeBus)
        .field("policeCar2", &GamePlayManager::policeCar2)
        .field("policeSportsCar", &GamePlayManager::policeSportsCar)
        .field("policeSedan2", &GamePlayManager::policeSedan2)
        .field("policePickup", &GamePlayManager::policePickup)
        .field("policeMinibus", &GamePlayManager::policeMinibus)
        .field("policeArmoured", &GamePlayManager::policeArmoured)
        .field("policeMotorbike", &GamePlayManager::policeMotorbike)
        .field("carCam", &GamePlayManager::carCam)
        .field("mainCanvas", &GamePlayManager::mainCanvas)
        .field("carControls", &GamePlayManager::carControls)
        .field("fadeImg", &GamePlayManager::fadeImg)
        .field("pausePanel", &GamePlayManager::pausePanel)
        .field("levelFailPanel", &GamePlayManager::levelFailPanel)
        .field("levelCompletePanel", &GamePlayManager::levelCompletePanel)
        .field("confirmPanel", &GamePlayManager::confirmPanel)
        .field("rateUsPanel", &GamePlayManager::rateUsPanel)
        .field("unlockPanel", &GamePlayManager::unlockPanel)
        .field("unlockPanel2", &GamePlayManager::unlockPanel2)
        .field("tutorialPanel", &GamePlayManager::tutorialPanel)
        .field("levelUnavailablePanel", &GamePlayManager::levelUnavailablePanel)
        .field("levelUnavailableText", &GamePlayManager::levelUnavailableText)
        .field("arrow", &GamePlayManager::arrow)
        .field("arrow2", &GamePlayManager::arrow2)
        .field("lm", &GamePlayManager::lm)
        .field("time", &GamePlayManager::time)
        .field("dialogScript", &GamePlayManager::dialogScript)
        .field("rewardText", &GamePlayManager::rewardText)
        .field("completionRewardText", &GamePlayManager::completionRewardText)
        .field("nextBtn", &GamePlayManager::nextBtn)
        .field("doubleBtn", &GamePlayManager::doubleBtn)
        .field("skipBtn", &GamePlayManager::skipBtn)
        .field("failReasonText", &GamePlayManager::failReasonText)
        .field("bestTimes", &GamePlayManager::bestTimes)
        .field("BtnSound", &GamePlayManager::BtnSound)
        .field("coinSound", &GamePlayManager::coinSound)
        .field("completeSound", &GamePlayManager::completeSound)
        .field("failSound", &GamePlayManager::failSound)
        .field("oneTimeCheck", &GamePlayManager::oneTimeCheck)
        .field("adCheck", &GamePlayManager::adCheck)
        .field("objTxt", &GamePlayManager::objTxt)
        .field("siren", &GamePlayManager::siren)
        .field("sirenButton", &GamePlayManager::sirenButton)
        .field("activeReward", &GamePlayManager::activeReward)
        .field("tempReward", &GamePlayManager::tempReward)
        .op("startGame", &GamePlayManager::startGame)
        .op("hideObjective", &GamePlayManager::hideObjective)
        .op("LevelComplete", &GamePlayManager::LevelComplete)
        .op("GameOver", &GamePlayManager::GameOver)
        .op("startFadeToBlack", &GamePlayManager::startFadeToBlack)
        .op("startFadeToClear", &GamePlayManager::startFadeToClear)
        .op("showRandomDestionation", &GamePlayManager::showRandomDestionation)
        .op("setTempReward", &GamePlayManager::setTempReward)
        .op("nextLevel", &GamePlayManager::nextLevel)
        .op("gotoLevelSelection", &GamePlayManager::gotoLevelSelection)
        .op("pauseGame", &GamePlayManager::pauseGame)
        .op("resumeGame", &GamePlayManager::resumeGame)
        .op("restartGame", &GamePlayManager::restartGame)
        .op("restartGameWithAd", &GamePlayManager::restartGameWithAd)
        .op("toMainMenu", &GamePlayManager::toMainMenu)
        .op("toMainMenuWithAd", &GamePlayManager::toMainMenuWithAd)
        .op("toggleRatePanel", &GamePlayManager::toggleRatePanel)
        .op("RateUs", &GamePlayManager::RateUs)
        .op("toggleConfirmPanel", &GamePlayManager::toggleConfirmPanel)
        .op("toggleUnlockPanel", &GamePlayManager::toggleUnlockPanel)
        .op("toggleUnlockPanel2", &GamePlayManager::toggleUnlockPanel2)
        .op("toggleComplatePanel", &GamePlayManager::toggleComplatePanel)
        .op("setTutorial", &GamePlayManager::setTutorial)
        .op("toggleSiren", &GamePlayManager::toggleSiren)
        .op("testing", &GamePlayManager::testing)
        .op("showTesselRewarded", &GamePlayManager::showTesselRewarded)
        .op("testReward", &GamePlayManager::testReward)
        .op("onRewardFail", &GamePlayManager::onRewardFail)
        .op("onRewardedVideoCompleted", &GamePlayManager::onRewardedVideoCompleted)
        .op("setTempReward2", &GamePlayManager::setTempReward2)
        .op("logGameTime", &GamePlayManager::logGameTime);
}

// ---- helpers ------------------------------------------------------------------------------------

void GamePlayManager::pay(int32_t coins) {
    // Without a preference store nothing is paid and no coin sound is played.
    PreferenceStore* prefs = world().prefs();
    if (!prefs) return;
    // A negative stored balance counts as 0; the sum saturates instead of wrapping.
    int64_t sum = int64_t(stored::currency(*prefs)) + coins;
    // Summed in 64 bits and then clamped: 2147483600 plus 200 is stored as 2147483647. A negative
    // amount can lower the balance to 0 but no further.
    prefs->setInt(GameConstants::currency, int32_t(std::clamp<int64_t>(sum, 0, INT32_MAX)));
    prefs->save();
    if (coins > 0) play(coinSound);
}

void GamePlayManager::click() { play(BtnSound); }

void GamePlayManager::play(const Ref<AudioSource>& sound) {
    if (AudioSource* s = sound.get()) s->play();
}

void GamePlayManager::setActive(const Ref<GameObject>& o, bool on) {
    if (GameObject* g = o.get()) g->setActive(on);
}

void GamePlayManager::closeDialogBoxes() {
    // An objective or story box left open would show through the run's end panel.
    if (DialogScript* d = dialogScript.get()) d->closeBoxes();
}

void GamePlayManager::loadRun() {
    // Completing the last level leaves activeLevel at 9, outside the range, so the next load goes
    // to level selection. Free mode passes whatever activeLevel holds.
    bool inRange = GameConstants::activeLevel >= 1 && GameConstants::activeLevel <= kLastLevel;
    if (inRange || GameConstants::freeModeRequested) {
        // Reloads the scene being played, so a level run in a scene of its own restarts there;
        // kGamePlay stands in when the active scene has no name.
        world().loadScene(world().activeSceneName().empty() ? scenes::kGamePlay : world().activeSceneName());
        return;
    }
    Log::debug("level " + std::to_string(GameConstants::activeLevel) + " is past the last level: to level selection");
    world().loadScene(scenes::kLevelSelection);
}

// ---- scene start and the per-frame check -------------------------------------------------------

void GamePlayManager::awake() {
    // The music keeper comes from the main menu; a gameplay scene opened on its own has none.
    if (GameObject* music = world().findWithTag(tags::kMusic))
        if (auto* src = music->getComponent<AudioSource>()) src->volume = 0.2f;
}

void GamePlayManager::start() {
    // These values are static and outlive a scene load. An isLevelComplete left set by the
    // previous run would make update complete the new one on its first frame.
    GameConstants::isLevelComplete = false;
    GameConstants::firstObjectiveCleared = false;
    GameConstants::secondObjectiveCleared = false;
    GameConstants::thirdObjectiveCleared = false;
    GameConstants::activePassenger = 0;
    Log::debug("hide start");
    Log::debug("hide end");
    if (GameConstants::activeLevel == kLastLevel) setActive(nextBtn, false);
    // A skip is offered only where a next level exists.
    if (GameConstants::activeLevel >= kLastLevel) setActive(skipBtn, false);
    if (Platform* p = world().platform()) {
        p->setScreenOrientation(ScreenOrientation::LandscapeLeft);
        p->setTargetFrameRate(60);
    }
    // Needed after a skipped level: failRun sets the scale to 0 and the skip reloads the scene
    // without setting it back. It must also come before the check below, because refuseLevel stops
    // the clock again.
    world().setTimeScale(1);
    // The level setup starts the level; a scene without one (a scene of its own, a hand-built test)
    // has no level to refuse.
    if (lm && !GameConstants::freeModeRequested) {
        // An empty string means the level has its data; otherwise the text is the reason shown to
        // the player. Returning here keeps a refused level out of the level-start analytics and
        // loads no rewarded video for it.
        std::string missing = LevelTables::current().missingFor(GameConstants::activeMode, GameConstants::activeLevel);
        if (!missing.empty()) {
            BrindleAdHandler::hideMREC();
            refuseLevel(missing);
            return;
        }
    }
    Analytics::LogLevelStart(GameConstants::activeLevel);
    BrindleAdHandler::hideMREC();
    BrindleAdHandler::loadRewaredVideo();
}

void GamePlayManager::refuseLevel(const std::string& why) {
    const std::string level = "Level " + std::to_string(GameConstants::activeLevel);
    Log::error("GamePlay: mode " + std::to_string(GameConstants::activeMode) + " " + level +
               " cannot be played: " + why);
    // Makes LevelComplete and failRun return at once, so a refused level can neither pay nor fail.
    // RunEnd::Refused in turn shuts off the siren and pause keys in update and the automatic pause
    // in onApplicationPause.
    adCheck = true;
    runEnd_ = RunEnd::Refused;
    closeDialogBoxes();
    setActive(mainCanvas, false);
    setActive(carControls, false);
    if (Timer* t = time.get()) t->stopTimer();
    // The reason is placed inside a sentence that gets its full stop here, so missingFor has to
    // supply a phrase.
    if (Text* t = levelUnavailableText.get()) t->text = level + " cannot be played: " + why + ".";
    setActive(levelUnavailablePanel, true);
    // The world stands still behind the panel; the menu button sets the time scale back.
    world().setTimeScale(0);
}

void GamePlayManager::update() {
    // Level completion arrives here as a flag, which testing also sets. When LevelComplete was
    // called directly it has set the flag itself; the extra call from here then stops at adCheck,
    // and oneTimeCheck prevents further ones.
    if (GameConstants::isLevelComplete && !oneTimeCheck) {
        LevelComplete();
        oneTimeCheck = true;
    }
    // The siren key (keyboard, gamepad, `key siren`) does what the HUD's siren button does, while
    // the run is on and not paused: toggles the siren, or (the player's setting) sounds it while held.
    const bool running = runEnd_ == RunEnd::None && world().time().timeScale > 0;
    if (accessibility(world()).siren == PressMode::Hold) {
        Button* b = sirenButton ? sirenButton->getComponent<Button>() : nullptr;
        // Key and HUD button count as one input: the siren sounds while either is down, and
        // letting go of one while the other is held changes nothing.
        const bool held = world().input().held(Action::Siren) || (b && b->pressed);
        // Acts on a change, not on each frame. While paused the change is left pending: a key
        // released during the pause still differs from sirenHeld_ after resuming, and the siren is
        // switched off then.
        if (running && held != sirenHeld_) {
            sirenHeld_ = held;
            switchSirens(held);
        }
    } else {
        // Forgets the held state in toggle mode, so that changing the setting back to Hold starts
        // from a released key.
        sirenHeld_ = false;
        if (world().input().pressed(Action::Siren) && running) toggleSiren();
    }
    // The pause key works while the run is on; it toggles the pause panel.
    if (world().input().pressed(Action::Pause) && runEnd_ == RunEnd::None) {
        // The panel itself tells whether the game is paused, so the key also closes a pause opened
        // by the button or by onApplicationPause.
        GameObject* panel = pausePanel.get();
        if (panel && panel->activeSelf())
            resumeGame();
        else
            pauseGame();
    }
}

void GamePlayManager::startGame() {
    // The HUD's objective line stays for as long as its objective applies (the objective box
    // writes each new one into it); hideObjective is left for scene wiring.
    setActive(mainCanvas, true);
}

void GamePlayManager::hideObjective() {
    // Hides the object that carries the text; the text is kept, and later objectives are still
    // written into it.
    if (Text* t = objTxt.get()) t->gameObject().setActive(false);
}

// ---- the two run ends ----------------------------------------------------------------------------

void GamePlayManager::LevelComplete() {
    // adCheck marks a run that has ended. Whichever end comes first wins, so a timer running out
    // after the completion cannot also fail the level.
    if (adCheck) return;
    // Free mode has no level to complete.
    if (GameConstants::freeModeRequested) return;
    adCheck = true;
    runEnd_ = RunEnd::Completed;
    closeDialogBoxes();
    play(completeSound);
    setActive(levelCompletePanel, true);
    GameConstants::isLevelComplete = true;
    // Must run before nextLevel, which raises activeLevel. The best time and the double button
    // below read activeLevel too and so also belong before that call.
    setTempReward();
    if (BestTimeBoard* board = bestTimes.get()) {
        const int32_t level = GameConstants::activeLevel;
        Timer* timer = time.get();
        // A missing timer passes nullopt as the run time, and a level without a limit passes 0.
        board->completed(GameConstants::activeMode, level, timer ? timer->runMilliseconds() : std::nullopt,
                         Timer::limitForLevel(level).value_or(0));
    }
    // Double reward only for a completion that paid something.
    setActive(doubleBtn, rewardForLevel(GameConstants::activeLevel) > 0);
    // From here activeLevel is the level to play next. After completing level 3 it is 4, which is
    // why the analytics call at the end subtracts 1.
    nextLevel();
    toggleRatePanel(true);
    BrindleAdHandler::showSuccessInterstitial();
    BrindleAdHandler::showBanner();
    BrindleAdHandler::showMREC();
    Analytics::LogLevelComplete(GameConstants::activeLevel - 1);
}

const char* GamePlayManager::failReasonLine(FailReason why) {
    // Unknown gives an empty line, which also wipes any text the scene left in failReasonText.
    switch (why) {
    case FailReason::TimeUp: return "Time is up!";
    case FailReason::Water: return "Your vehicle went into the water!";
    case FailReason::Pedestrian: return "You hit a pedestrian!";
    case FailReason::PizzaLost: return "You lost the pizza!";
    case FailReason::Unknown: break;
    }
    return "";
}

// The form without an argument for callers that cannot give a reason; the fail panel then shows
// none.
void GamePlayManager::GameOver() { failRun(FailReason::Unknown); }

void GamePlayManager::failRun(FailReason why) {
    if (adCheck) return;
    // RunEnd::Failed is what later allows the skip-level video, and it stops the pause key from
    // opening a panel over this one.
    runEnd_ = RunEnd::Failed;
    closeDialogBoxes();
    if (Text* t = failReasonText.get()) t->text = failReasonLine(why);
    play(failSound);
    setActive(levelFailPanel, true);
    // Game time stops behind the panel. restartGame, restartGameWithAd and both menu calls set the
    // scale back to 1 before they load; the skip path leaves that to start.
    world().setTimeScale(0);
    Log::debug(std::string("Game Over ") + (adCheck ? "True" : "False"));
    BrindleAdHandler::showFailureInterstitial();
    BrindleAdHandler::showBanner();
    BrindleAdHandler::showMREC();
    Analytics::LogLevelFail(GameConstants::activeLevel);
    adCheck = true;
}

// ---- reward and unlock ---------------------------------------------------------------------------

int32_t GamePlayManager::rewardForLevel(int32_t level) {
    // A level without a row gives 0, which callers read as "pays nothing": setTempReward returns
    // early and LevelComplete hides the double button.
    const LevelReward* r = LevelTables::current().reward(level);
    return r ? r->coins : 0;
}

std::string GamePlayManager::rewardLine(int32_t completedLevel, int32_t coins) {
    // Takes the coins as an argument because the same row's line is written again with the doubled
    // amount by setTempReward2.
    const LevelReward* r = LevelTables::current().reward(completedLevel);
    return r ? r->line(coins) : std::string();
}

void GamePlayManager::setTempReward() {
    int32_t coins = rewardForLevel(GameConstants::activeLevel);
    if (coins == 0) return; // no row: nothing paid, text and tempReward keep their values
    // Kept beyond this call: showTesselRewarded offers the double reward only while tempReward is
    // above 0, and testReward doubles this value.
    tempReward = coins;
    if (Text* t = completionRewardText.get()) t->text = rewardLine(GameConstants::activeLevel, coins);
    pay(tempReward);
}

void GamePlayManager::nextLevel() {
    PreferenceStore* prefs = world().prefs();
    const char* key = stored::unlockKey(GameConstants::activeMode);
    // Without a store nothing counts as open, so activeLevel still moves on below but no progress
    // is saved.
    int32_t open = prefs ? stored::unlockedLevels(*prefs, GameConstants::activeMode, 0) : 0;
    // Replaying a level below the highest open one just moves on. With 5 levels open, finishing
    // level 3 makes activeLevel 4 and writes nothing, so the stored 5 cannot drop.
    if (GameConstants::activeLevel < open) {
        ++GameConstants::activeLevel;
        return;
    }
    // The highest open level was finished, so the next one is unlocked: with 5 open, finishing
    // level 5 makes activeLevel 6 and stores 6. Finishing level 8 stores 9.
    ++GameConstants::activeLevel;
    Log::debug("temp: " + std::to_string(GameConstants::activeLevel));
    if (!prefs) return;
    // 9 already means "all eight open"; a test-mode run past it stores no larger number.
    prefs->setInt(key, std::min(GameConstants::activeLevel, kLastLevel + 1));
    prefs->save();
}

// ---- navigation --------------------------------------------------------------------------------

void GamePlayManager::gotoLevelSelection() {
    // Expects activeLevel to be the level to play, as it is after LevelComplete or after
    // testReward has called nextLevel.
    click();
    // Despite its name it starts the gameplay scene again, with the current level.
    loadRun();
}

void GamePlayManager::pauseGame() {
    click();
    // Pausing is split in two so that onApplicationPause can freeze the game at once and leave the
    // ads until the player is back.
    pauseRun();
    pauseAdMoment();
}

void GamePlayManager::pauseRun() {
    world().setTimeScale(0);
    setActive(pausePanel, true);
}

void GamePlayManager::pauseAdMoment() {
    BrindleAdHandler::showPauseMenuInterstitial();
    BrindleAdHandler::showBanner();
    BrindleAdHandler::showMREC();
}

void GamePlayManager::onApplicationPause(bool paused) {
    if (!paused) {
        // The ads held back when the app went to the background are shown now. The flag is cleared
        // right after, so one automatic pause leads to one ad moment.
        if (adMomentOnReturn_) pauseAdMoment();
        adMomentOnReturn_ = false;
        return;
    }
    GameObject* panel = pausePanel.get();
    const bool alreadyPaused = panel && panel->activeSelf();
    // Nothing to do when the run has ended, the pause panel is already open or this object is
    // inactive. A pause made by the player has had its ads, so returning to the app does not show
    // them a second time.
    if (runEnd_ != RunEnd::None || alreadyPaused || !gameObject().activeInHierarchy()) return;
    pauseRun(); // no click: nobody hears it
    // Set only for a pause made here; pausing through pauseGame never sets it.
    adMomentOnReturn_ = true;
}

void GamePlayManager::resumeGame() {
    click();
    // Unfreezing the clock also re-enables the siren input, which update ignores while the time
    // scale is 0.
    world().setTimeScale(1);
    setActive(pausePanel, false);
    BrindleAdHandler::hideMREC();
}

void GamePlayManager::restartGame() {
    click();
    world().setTimeScale(1);
    // LevelComplete has already moved activeLevel on, so replaying means stepping back: after
    // finishing level 8 it is 9, and 8 again here, which loadRun accepts. A failed run has not
    // moved it.
    if (GameConstants::isLevelComplete) --GameConstants::activeLevel;
    loadRun();
}

// Unlike restartGame this leaves activeLevel as it is, so after a completion it would start the
// following level.
void GamePlayManager::restartGameWithAd() {
    click();
    world().setTimeScale(1);
    loadRun();
}

void GamePlayManager::toMainMenu() {
    click();
    world().setTimeScale(1);
    BrindleAdHandler::showBanner();
    BrindleAdHandler::hideMREC();
    // Free mode ends on the way to the menu; left set, the flag would make the next level start as
    // free mode. Restarting does not clear it, so a free-mode run restarts as one.
    GameConstants::freeModeRequested = false;
    world().loadScene(scenes::kMainMenu);
}

// Takes the same way out as toMainMenu but does not ask for the banner.
void GamePlayManager::toMainMenuWithAd() {
    click();
    world().setTimeScale(1);
    BrindleAdHandler::hideMREC();
    GameConstants::freeModeRequested = false;
    world().loadScene(scenes::kMainMenu);
}

// ---- panels ------------------------------------------------------------------------------------

void GamePlayManager::toggleRatePanel(bool val) {
    if (!val) {
        setActive(rateUsPanel, false);
        return;
    }
    // Asks on every second call. With the count at 0, one completion raises it to 1 and the next
    // finds 1, opens the panel and resets it. The count is static, so it carries over from one
    // scene to the next.
    if (GameConstants::rateUsCount == 1) {
        PreferenceStore* prefs = world().prefs();
        // The clamp lets any stored value above 0 count as rated and a negative one as not rated.
        // Without a store the player counts as not rated.
        bool rated = prefs && std::clamp(prefs->getInt(GameConstants::rateUs, 0), 0, 1) == 1;
        if (!rated) setActive(rateUsPanel, true);
        GameConstants::rateUsCount = 0;
    } else {
        ++GameConstants::rateUsCount;
    }
}

void GamePlayManager::RateUs() {
    click();
    if (Platform* p = world().platform()) p->openUrl(GameConstants::rateUsLink);
    // Recorded as soon as the link has been requested, whether or not a rating follows, and it
    // keeps toggleRatePanel from opening the panel again.
    if (PreferenceStore* prefs = world().prefs()) {
        prefs->setInt(GameConstants::rateUs, 1);
        prefs->save();
    }
    toggleRatePanel(false);
}

void GamePlayManager::toggleConfirmPanel(bool val) { setActive(confirmPanel, val); }
void GamePlayManager::toggleUnlockPanel(bool val) { setActive(unlockPanel, val); }
void GamePlayManager::toggleUnlockPanel2(bool val) { setActive(unlockPanel2, val); }

void GamePlayManager::toggleComplatePanel(bool val) {
    if (val) {
        setActive(levelCompletePanel, true);
        return;
    }
    // Closing also sets game time running, which opening does not undo: the panel opens with the
    // time scale as it stands.
    world().setTimeScale(1);
    setActive(levelCompletePanel, false);
}

void GamePlayManager::setTutorial() {
    setActive(tutorialPanel, false);
    if (PreferenceStore* prefs = world().prefs()) {
        // Saved at once, so that closing the tutorial is remembered even if the run is abandoned.
        prefs->setInt(GameConstants::tutorial, 1);
        prefs->save();
    }
}

Ref<GameObject>* GamePlayManager::vehicleField(int32_t character) {
    Ref<GameObject>* const fields[kVehicles] = {&policeCar,    &policeJeep,   &policeBus,     &policeCar2,
                                                &policeSportsCar, &policeSedan2, &policePickup, &policeMinibus,
                                                &policeArmoured, &policeMotorbike};
    // Character numbers start at 1: 1 gives policeCar and 10 policeMotorbike, while 0 gives
    // nullptr. The result points at the member itself, so assigning through it changes the field;
    // the array's order is therefore part of the numbering.
    return character >= 1 && character <= kVehicles ? fields[character - 1] : nullptr;
}

void GamePlayManager::switchSirens(bool on) {
    for (auto& ref : siren)
        if (PoliceSiren* s = ref.get()) {
            // Switches only between Off and On and leaves a siren in another mode alone. A siren
            // already in the wanted state gets no second call.
            if (on && s->mode() == SirenMode::Off) s->switchOn();
            else if (!on && s->mode() == SirenMode::On) s->switchOff();
        }
}

void GamePlayManager::toggleSiren() {
    // Held (the player's setting), the button's click on release would undo what the hold did.
    if (accessibility(world()).siren == PressMode::Hold) return;
    // Each siren flips from its own state, so sirens that differ before the call still differ
    // after it.
    for (auto& ref : siren)
        if (PoliceSiren* s = ref.get()) s->toggle();
}

// Completes the level through the same flag check in update that ordinary play uses, on the next
// update.
void GamePlayManager::testing() { GameConstants::isLevelComplete = true; }

// ---- fade --------------------------------------------------------------------------------------

void GamePlayManager::startFadeToBlack(float speed) {
    DoneSceneFadeInOut* fade = fadeImg.get();
    if (!fade) return;
    // The object must be active first, because the fade advances in its own update.
    fade->gameObject().setActive(true);
    fade->fadeSpeed = speed;
    fade->toggleFade = false;
    // Two seconds of game time later the screen clears by itself, so whatever the black is meant
    // to cover has to happen within that time. The string is the op name from describe; rename the
    // two together.
    invoke("startFadeToClear", 2.0f);
}

void GamePlayManager::startFadeToClear() {
    DoneSceneFadeInOut* fade = fadeImg.get();
    if (!fade) return;
    // Clearing uses a fixed speed, whatever speed the fade to black was given. The object stays
    // active, and the fade disables its image once it is nearly clear.
    fade->fadeSpeed = 10;
    fade->toggleFade = true;
}

// ---- free mode ---------------------------------------------------------------------------------

void GamePlayManager::placeDestination(const std::vector<Ref<GameObject>>& markers, const char* kind,
                                       const char* objective) {
    LevelManager* l = lm.get();
    GameObject* source = l ? l->randomDestinationObj.get() : nullptr;
    Platform* p = world().platform();
    // Requires a list that is not empty, which showRandomDestionation ensures by skipping empty
    // ones. Without a platform to draw a random number the first marker is used.
    int index = p ? p->randomInt(0, int(markers.size())) : 0;
    GameObject* marker = markers[size_t(index)].get();
    if (!source || !marker) {
        Log::warning(std::string("GamePlayManager: no ") + (source ? kind : "randomDestinationObj") +
                     " to place the free-mode destination at");
    } else {
        // The first destination is placed as the run starts, before the markers have gone onto
        // their landmarks by themselves.
        if (auto* place = marker->getComponent<PlaceAtLandmark>()) place->placeNow();
        // The copy takes the marker's position and rotation, so it has to follow placeNow; made
        // earlier it would stand where the marker was before it moved. It is activated explicitly,
        // in case its source is kept inactive.
        GameObject* copy = world().clone(*source, marker->position(), marker->rotation());
        if (copy) copy->setActive(true);
    }
    if (DialogScript* ds = dialogScript.get()) ds->showDialogBox(objective);
}

void GamePlayManager::showRandomDestionation() {
    LevelManager* l = lm.get();
    if (!l) {
        Log::warning("GamePlayManager: showRandomDestionation without lm");
        return;
    }
    // lists and kinds share the index that currentPoints uses, so their order must stay the same
    // in both and match the switch below.
    const std::vector<Ref<GameObject>>* lists[3] = {&l->pickUpDestinations, &l->randomDeliveryPoints,
                                                    &l->fuelStationDestinations};
    static const char* const kinds[3] = {"pickUpDestinations", "randomDeliveryPoints", "fuelStationDestinations"};
    // 0 pick-up, 1 delivery, 2 refuel; an empty list hands over to the next kind.
    int step = std::clamp(GameConstants::currentPoints, 0, 2);
    int tries = 0;
    // With currentPoints 1 and no delivery points, step becomes 2 and a fuel stop is placed after
    // one try. Three tries visit each list once, so the loop ends even when all are empty.
    while (lists[step]->empty() && tries < 3) {
        Log::warning(std::string("LevelManager: ") + kinds[step] + " is empty: skipping to the next destination kind");
        step = (step + 1) % 3;
        ++tries;
    }
    if (tries < 3) {
        // Each case sets what comes next from the kind placed, not the kind first asked for:
        // pick-up, delivery, refuel, then pick-up again. A skipped kind therefore does not upset
        // the cycle.
        switch (step) {
        case 2:
            placeDestination(*lists[2], kinds[2],
                             "Your Vehicle is almost Out of Fuel, Goto Fuel Station and Fill You Gas Tank!");
            BrindleAdHandler::showSuccessInterstitial();
            GameConstants::currentPoints = 0;
            break;
        case 0:
            placeDestination(*lists[0], kinds[0], "Pick Up Hot Pizza From Nearest Pizza Shop!");
            GameConstants::currentPoints = 1;
            break;
        default:
            placeDestination(*lists[1], kinds[1], "Deliver Hot Pizza to Waiting Customer!");
            GameConstants::currentPoints = 2;
            break;
        }
        // Paid once per call that reaches a destination kind, the first call of a run included.
        pay(200);
    } else {
        // Nothing could be placed: no destination, so nothing is paid for one.
        Log::error("free mode: no destination markers at all; nothing placed, nothing paid");
    }
}

// ---- rewarded videos ---------------------------------------------------------------------------

void GamePlayManager::showTesselRewarded(int32_t val) {
    // Double only on the completion panel of a paid completion; skip only on the failure panel of
    // a level that has a next one.
    if (val == 2 && (runEnd_ != RunEnd::Completed || tempReward <= 0)) {
        Log::debug("double reward is offered only after a paid completion");
        return;
    }
    // Any value other than 2 is taken as a skip. Level 8 and above are turned away because
    // nextLevel would lead past the last level.
    if (val != 2 && (runEnd_ != RunEnd::Failed || GameConstants::activeLevel >= kLastLevel)) {
        Log::debug("skip level is offered only on the failure panel of levels 1 to 7");
        return;
    }
    // The callbacks carry no argument, so the kind of reward is kept here for testReward. It is
    // set after both checks, so a rejected request leaves the earlier value alone.
    activeReward = val;
    // A video can outlast this component, for instance when the scene is reloaded. The callbacks
    // therefore hold a Ref and look the object up again before using it.
    Ref<GamePlayManager> self(this);
    requestRewardedAd(
        *this,
        [self] {
            if (GamePlayManager* g = self.get()) g->testReward();
        },
        [self] {
            if (GamePlayManager* g = self.get()) g->onRewardFail();
        });
}

void GamePlayManager::testReward() {
    const int32_t mode = GameConstants::activeMode;
    // The prefix matters for modes 1 and 2 only; other modes get their reward without this event
    // being logged.
    const char* prefix = mode == 1 ? "Prisoner:" : "Police:";
    if (activeReward == 2) {
        tempReward *= 2;
        pay(tempReward);
        // Removes the offer from the panel, so that the button cannot claim the same completion
        // again.
        setActive(doubleBtn, false);
        setTempReward2();
        if (mode == 1 || mode == 2)
            Analytics::LogEvent("RewardedVideo", std::string(prefix) + "doubleReward", float(GameConstants::activeLevel - 1));
    } else {
        // A skip unlocks and selects the next level exactly as a completion does, but pays no
        // coins. The order matters: the reload starts whatever activeLevel holds, so skipping
        // level 3 has to make it 4 first.
        nextLevel();
        gotoLevelSelection();
        if (activeReward == 1 && (mode == 1 || mode == 2))
            Analytics::LogEvent("RewardedVideo", std::string(prefix) + "skipLevel", float(GameConstants::activeLevel - 1));
    }
    // Reported for both kinds of reward and in every mode, unlike the events above.
    Analytics::rewardGivenToUser("GamePlay", 1);
}

void GamePlayManager::onRewardFail() {
    if (Text* t = rewardText.get()) t->text = "No Reward At the Moment Or No Internet!";
}

// Does the same as a skip in testReward, but without analytics and without looking at
// activeReward.
void GamePlayManager::onRewardedVideoCompleted() {
    nextLevel();
    gotoLevelSelection();
}

void GamePlayManager::setTempReward2() {
    // The completion has already raised activeLevel, so the finished level is one below: with
    // activeLevel 4, the doubled line is that of level 3. This changes the text alone; testReward
    // does the paying.
    int32_t completed = GameConstants::activeLevel - 1;
    int32_t coins = 2 * rewardForLevel(completed);
    if (coins == 0) return;
    if (Text* t = completionRewardText.get()) t->text = rewardLine(completed, coins);
}

// ---- play time ---------------------------------------------------------------------------------

void GamePlayManager::logGameTime() {
    // The clock counts seconds, so 270 s become 4.5 minutes.
    float minutes = float(world().time().time / 60.0);
    Log::debug("min: " + Analytics::valueText(minutes));
    const char* bucket = nullptr;
    // The first match wins, so the tests must run from the largest down: 4.5 minutes falls under
    // GreaterThanFour. The bounds are strict, and exactly 3 minutes counts as GreaterThanTwo.
    if (minutes > 5) bucket = "MinutesPlayed:GreaterThanFive";
    else if (minutes > 4) bucket = "MinutesPlayed:GreaterThanFour";
    else if (minutes > 3) bucket = "MinutesPlayed:GreaterThanThree";
    else if (minutes > 2) bucket = "MinutesPlayed:GreaterThanTwo";
    else if (minutes > 1) bucket = "MinutesPlayed:GreaterThanOne";
    else if (minutes > 0) bucket = "MinutesPlayed:GreaterThanZero";
    // At a time of exactly 0 no bucket matches and no event is sent.
    if (!bucket) return;
    Analytics::LogEvent("GamePlay", bucket, minutes);
}

void GamePlayManager::onApplicationQuit() {
    logGameTime();
    Analytics::LogEvent("GameExitted", "GamePlay", 1);
}

} // namespace siren
