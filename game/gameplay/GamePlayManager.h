#pragma once
// The gameplay scene's controller: it starts a level run, holds the references the other gameplay
// components use, ends the run exactly once (LevelComplete or GameOver) and serves the panels'
// buttons. Also carries the rewarded-video actions (double reward, skip level), the free mode's
// destination chain and the play-time report at quit.
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace siren {

class AudioSource;
class BestTimeBoard;
class DialogScript;
class DoneSceneFadeInOut;
class LevelManager;
class PoliceSiren;
class Text;
class Timer;

// Why a run failed, for the failure panel's line.
enum class FailReason { Unknown, TimeUp, Water, Pedestrian, PizzaLost };

class GamePlayManager final : public Component {
public:
    // Levels a run can be played on; after the last one the run buttons lead to level selection.
    static constexpr int32_t kLastLevel = 8;

    Ref<GameObject> player; // set by level setup
    // The player vehicles for activeCharacter 1 to 10, in the vehicle selection's order.
    Ref<GameObject> policeCar, policeJeep, policeBus, policeCar2, policeSportsCar;
    Ref<GameObject> policeSedan2, policePickup, policeMinibus, policeArmoured, policeMotorbike;
    Ref<GameObject> carCam;
    Ref<GameObject> mainCanvas;
    Ref<GameObject> carControls;
    Ref<DoneSceneFadeInOut> fadeImg;
    Ref<GameObject> pausePanel, levelFailPanel, levelCompletePanel, confirmPanel, rateUsPanel;
    Ref<GameObject> unlockPanel, unlockPanel2, tutorialPanel;
    Ref<GameObject> levelUnavailablePanel; // shown instead of a run when the level's data is missing
    Ref<Text> levelUnavailableText;        // its line: what is missing, and in which file
    std::vector<Ref<GameObject>> arrow, arrow2;
    Ref<LevelManager> lm;
    Ref<Timer> time;
    Ref<DialogScript> dialogScript;
    Ref<Text> rewardText, completionRewardText;
    Ref<GameObject> nextBtn, doubleBtn;
    Ref<GameObject> skipBtn; // skip-level button of the failure panel
    Ref<Text> failReasonText; // the failure panel's line under its title: why the run failed
    Ref<BestTimeBoard> bestTimes; // the completion panel's time, best time and stars
    Ref<AudioSource> BtnSound;
    Ref<AudioSource> coinSound;     // coins paid (a reward, a free-mode destination)
    Ref<AudioSource> completeSound; // the level completed
    Ref<AudioSource> failSound;     // the run failed
    Ref<Text> objTxt; // the HUD's objective line: the current objective, for as long as it applies
    std::vector<Ref<PoliceSiren>> siren;
    Ref<GameObject> sirenButton; // the HUD's siren button: held, it sounds the sirens (hold mode)

    static constexpr int32_t kVehicles = 10;
    // The field of vehicle `character` (1..kVehicles), or null outside them.
    Ref<GameObject>* vehicleField(int32_t character);

    bool oneTimeCheck = false;
    bool adCheck = false; // the run has ended
    int32_t activeReward = 1;
    int32_t tempReward = 0;

    void awake() override;
    void start() override;
    void update() override;
    void onApplicationQuit() override;
    // Sent to the background mid-run: paused as the pause button pauses, its ad moment held until
    // the player is back (an ad nobody sees helps nobody). Back: that ad moment, the panel still up.
    void onApplicationPause(bool paused) override;

    void startGame();
    void hideObjective();
    void LevelComplete();
    void GameOver();
    // GameOver with the reason the failure panel shows.
    void failRun(FailReason why);
    void startFadeToBlack(float time);
    void startFadeToClear();
    void showRandomDestionation();
    void setTempReward();
    void nextLevel();
    void gotoLevelSelection();
    void pauseGame();
    void resumeGame();
    void restartGame();
    void restartGameWithAd();
    void toMainMenu();
    void toMainMenuWithAd();
    void toggleRatePanel(bool val);
    void RateUs();
    void toggleConfirmPanel(bool val);
    void toggleUnlockPanel(bool val);
    void toggleUnlockPanel2(bool val);
    void toggleComplatePanel(bool val);
    void setTutorial();
    void toggleSiren();
    void testing();

    // Rewarded videos.
    void showTesselRewarded(int32_t val);
    void testReward();
    void onRewardFail();
    void onRewardedVideoCompleted();
    void setTempReward2();

    void logGameTime();

    // How the run ended, for the rewarded actions' checks. Refused: the level's data lacks what a
    // run needs (LevelTables), so it never started.
    enum class RunEnd { None, Completed, Failed, Refused };
    RunEnd runEnd() const { return runEnd_; }
    // The level was refused at start: the components that begin a run (level setup, timer, the
    // dialog's start-up text) leave it alone, whichever starts first.
    bool levelRefused() const { return runEnd_ == RunEnd::Refused; }

    // Completion reward by level (0 when the table has no row), and the panel's reward line for
    // coins paid for a completed level ("" when the table has no row), both from LevelTables.
    static int32_t rewardForLevel(int32_t level);
    static std::string rewardLine(int32_t completedLevel, int32_t coins);
    // The failure panel's line for a reason (empty when the reason is not known).
    static const char* failReasonLine(FailReason why);

    static void describe(Describe<GamePlayManager>& d);

private:
    void click();
    void play(const Ref<AudioSource>& sound);
    void pay(int32_t coins);
    void setActive(const Ref<GameObject>& o, bool on);
    void closeDialogBoxes();
    // Shows why the level cannot be played instead of starting the run; nothing else can end it.
    void refuseLevel(const std::string& why);
    // Reloads the gameplay scene for activeLevel, or goes to level selection when activeLevel is
    // past the last level: a run never starts outside 1..kLastLevel.
    void loadRun();
    void placeDestination(const std::vector<Ref<GameObject>>& markers, const char* kind, const char* objective);

    void pauseRun();
    void pauseAdMoment();
    // On: sirens that are off go on; off: those on go off (wail and yelp are left as they are).
    void switchSirens(bool on);

    RunEnd runEnd_ = RunEnd::None;
    bool adMomentOnReturn_ = false;
    bool sirenHeld_ = false; // hold mode: the siren's button or key held, as last acted on // paused in the background: the pause's ad moment is still owed
};

} // namespace siren
