// The gameplay controller, in four sections:
//   the run          start, one run end, rewards, a level refused, unlocks, restarts
//   panels           the rate panel, pause, the HUD, the fade, the other panels, music, the siren
//   rewarded videos  double reward, skip level, no video
//   free mode and quit
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "game/gameplay/DialogScript.h"
#include "game/gameplay/GameplayFixture.h"
#include "game/gameplay/LevelTables.h"
#include "game/gameplay/Timer.h"
#include "packages/vehicle/PoliceSiren.h"
#include "engine/platform/SettingsService.h"
#include "engine/ui/Button.h"

namespace siren::test {
namespace {

struct GamePlayManagerTest : GameplayFixture {};

// ---- the run ----

TEST_F(GamePlayManagerTest, TheRunsEndPanelsCloseAnOpenObjectiveOrStoryBoxFirst) {
    struct Case {
        const char* name;
        void (GamePlayManager::*end)();
        const char* panel;
    };
    for (const Case& c : {Case{"complete", &GamePlayManager::LevelComplete, "UI/CompletePanel"},
                          Case{"fail", &GamePlayManager::GameOver, "UI/FailPanel"}}) {
        load();
        DialogScript& dialog = *gpm().dialogScript.get();
        dialog.showDialogBox("Drop the Passenger at the Plaza Within Time!");
        dialog.showObjectiveBox("The gang is on the move.");
        (gpm().*c.end)();
        EXPECT_TRUE(active(c.panel)) << c.name;
        EXPECT_FALSE(active("Dialog/ObjBox")) << c.name << ": the box would show through the panel";
        EXPECT_FALSE(active("Dialog/StoryBox")) << c.name;
    }
}

TEST_F(GamePlayManagerTest, StartResetsTheRunAndReportsTheLevel) {
    GameConstants::activeMode = 2;
    GameConstants::activeLevel = 3;
    GameConstants::isLevelComplete = true;
    GameConstants::secondObjectiveCleared = true;
    GameConstants::activePassenger = 2;
    world->setTimeScale(0);
    load();
    EXPECT_FALSE(GameConstants::isLevelComplete);
    EXPECT_FALSE(GameConstants::secondObjectiveCleared);
    EXPECT_EQ(GameConstants::activePassenger, 0);
    EXPECT_EQ(world->timeScale(), 1.0f);
    EXPECT_EQ(platform.screenOrientation(), ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(platform.targetFrameRate(), 60);
    ASSERT_GE(analytics.events.size(), 2u);
    EXPECT_EQ(analytics.events[0], "progression:start:3");
    EXPECT_EQ(analytics.events[1], "PoliceMode:LevelStart:3");
}

TEST_F(GamePlayManagerTest, ARunEndsOnceWhicheverEndComesFirst) {
    prefs->setInt("unlockedLevels", 1);
    load();
    gpm().LevelComplete();
    gpm().GameOver();
    gpm().LevelComplete();
    EXPECT_TRUE(active("UI/CompletePanel"));
    EXPECT_FALSE(active("UI/FailPanel"));
    EXPECT_EQ(world->timeScale(), 1.0f); // the world runs on behind the completion panel
    EXPECT_EQ(pref("currency"), 200);
    EXPECT_EQ(GameConstants::activeLevel, 2);
    EXPECT_EQ(analytics.count("PrisonerMode:LevelComplete:1"), 1);
    EXPECT_EQ(analytics.count("PrisonerMode:LevelFail:2"), 0);
    EXPECT_EQ(analytics.count("PrisonerMode:LevelFail:1"), 0);

    // The reverse order in a fresh run.
    load();
    LogCapture log;
    gpm().GameOver();
    gpm().LevelComplete();
    gpm().GameOver();
    EXPECT_TRUE(active("UI/FailPanel"));
    EXPECT_FALSE(active("UI/CompletePanel"));
    EXPECT_EQ(world->timeScale(), 0.0f);
    EXPECT_EQ(pref("currency"), 200);
    EXPECT_EQ(log.count("Game Over False"), 1);
    EXPECT_EQ(analytics.count("PrisonerMode:LevelFail:2"), 1);
}

TEST_F(GamePlayManagerTest, TheTestingButtonCompletesThroughThePerFrameCheck) {
    load();
    gpm().testing();
    frames(1);
    EXPECT_TRUE(active("UI/CompletePanel"));
    EXPECT_EQ(pref("currency"), 200);
}

TEST_F(GamePlayManagerTest, CompletionRewardFollowsTheTableAndAddsToTheBalance) {
    load();
    int balance = 0;
    const LevelReward* last = nullptr;
    for (auto& [level, reward] : LevelTables::current().rewards()) {
        GameConstants::activeLevel = level;
        gpm().setTempReward();
        balance += reward.coins;
        EXPECT_EQ(gpm().tempReward, reward.coins) << "level " << level;
        EXPECT_EQ(text("UI/CompletePanel/RewardText"), reward.line(reward.coins)) << "level " << level;
        EXPECT_EQ(pref("currency"), balance) << "level " << level;
        last = &reward;
    }
    ASSERT_NE(last, nullptr);
    // No row: nothing paid, the last values stay.
    GameConstants::activeLevel = 16;
    ASSERT_EQ(LevelTables::current().reward(16), nullptr);
    gpm().setTempReward();
    EXPECT_EQ(gpm().tempReward, last->coins);
    EXPECT_EQ(text("UI/CompletePanel/RewardText"), last->line(last->coins));
    EXPECT_EQ(pref("currency"), balance);
}

// A level whose data lacks what a run needs is refused: a panel and a log line say why, and nothing
// of a run happens (no objective, no HUD, no report, no end, no pay).
TEST_F(GamePlayManagerTest, ALevelWithoutItsDataIsRefusedInsteadOfPlayed) {
    struct Case {
        int mode, level;
        bool objectives; // the objectives table as shipped, or none at all
        const char* why;
    };
    const Case cases[] = {
        {1, 16, true, "it has no time limit in config/time-limits.json"},
        {1, 3, false, "it has no objective in config/objectives.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ASSERT_TRUE(LevelTables::loadCurrent(SIREN_ASSETS));
        if (!c.objectives) {
            LevelTables tables = LevelTables::current();
            std::vector<std::string> ignored;
            tables.readObjectives("{\"objectives\": []}", ignored);
            LevelTables::setCurrent(tables);
        }
        resetProcessState();
        analytics.events.clear();
        GameConstants::activeMode = c.mode;
        GameConstants::activeLevel = c.level;
        LogCapture log;
        load();
        const std::string line = "Level " + std::to_string(c.level) + " cannot be played: " + c.why;
        EXPECT_TRUE(active("UI/UnavailablePanel"));
        EXPECT_EQ(text("UI/UnavailablePanel/UnavailableText"), line + ".");
        EXPECT_EQ(log.count(line), 1);
        EXPECT_EQ(gpm().runEnd(), GamePlayManager::RunEnd::Refused);
        EXPECT_FALSE(active("HUD"));
        EXPECT_FALSE(active("Controls"));
        EXPECT_FALSE(active("Dialog/ObjBox"));
        EXPECT_EQ(world->timeScale(), 0.0f);
        EXPECT_TRUE(world->findObjectOfType<Timer>(true)->stop);
        gpm().GameOver();
        gpm().LevelComplete();
        EXPECT_FALSE(active("UI/FailPanel"));
        EXPECT_FALSE(active("UI/CompletePanel"));
        EXPECT_EQ(pref("currency", 0), 0);
        EXPECT_TRUE(analytics.events.empty()) << analytics.events.front();
    }
}

TEST_F(GamePlayManagerTest, ANegativeStoredBalanceReadsAsZeroAndIsOnlyRewrittenByAPayment) {
    prefs->setInt("currency", -500);
    prefs->setInt("unlockedLevels", 99);
    prefs->save();
    load();
    EXPECT_EQ(pref("currency"), -500); // loading the scene leaves the stored values alone
    EXPECT_EQ(pref("unlockedLevels"), 99);
    gpm().LevelComplete();
    EXPECT_EQ(pref("currency"), 200);
    EXPECT_EQ(pref("unlockedLevels"), 99); // 99 reads as 9: level 1 was no new unlock
    EXPECT_EQ(GameConstants::activeLevel, 2);
}

TEST_F(GamePlayManagerTest, NextLevelRaisesTheUnlockOnlyFromTheHighestOpenLevel) {
    load();
    prefs->setInt("unlockedLevels", 3);
    GameConstants::activeLevel = 3;
    gpm().nextLevel();
    EXPECT_EQ(GameConstants::activeLevel, 4);
    EXPECT_EQ(pref("unlockedLevels"), 4);
    GameConstants::activeLevel = 2;
    gpm().nextLevel();
    EXPECT_EQ(GameConstants::activeLevel, 3);
    EXPECT_EQ(pref("unlockedLevels"), 4);
    // Mode 2 (and any mode but 1) uses the second key; an absent key counts as 0.
    GameConstants::activeMode = 3;
    GameConstants::activeLevel = 1;
    gpm().nextLevel();
    EXPECT_EQ(pref("unlockedLevels2"), 2);
    EXPECT_EQ(pref("unlockedLevels"), 4);
    // Completing level 8 stores 9, and nothing past it.
    GameConstants::activeMode = 1;
    prefs->setInt("unlockedLevels", 8);
    GameConstants::activeLevel = 8;
    gpm().nextLevel();
    EXPECT_EQ(GameConstants::activeLevel, 9);
    EXPECT_EQ(pref("unlockedLevels"), 9);
    GameConstants::activeLevel = 10;
    gpm().nextLevel();
    EXPECT_EQ(pref("unlockedLevels"), 9);
}

TEST_F(GamePlayManagerTest, RestartReplaysTheLevelAndRestartWithAdPlaysTheNextAfterACompletion) {
    struct Case {
        bool complete;
        bool withAd;
        int levelAfter;
    };
    const Case cases[] = {{true, false, 3}, {true, true, 4}, {false, false, 3}, {false, true, 3}};
    for (const Case& c : cases) {
        GameConstants::activeLevel = 3;
        load();
        if (c.complete)
            gpm().LevelComplete();
        else
            gpm().GameOver();
        Ref<GameObject> oldManager = gpm().gameObject().ref();
        c.withAd ? gpm().restartGameWithAd() : gpm().restartGame();
        EXPECT_EQ(world->timeScale(), 1.0f);
        frames(2); // the load at the end of the first, the start steps in the second
        EXPECT_FALSE(oldManager.alive()) << "the scene was reloaded";
        EXPECT_EQ(world->activeSceneName(), "GameplayBasic");
        EXPECT_EQ(GameConstants::activeLevel, c.levelAfter)
            << (c.complete ? "completed" : "failed") << (c.withAd ? ", with ad" : "");
        EXPECT_TRUE(active(("Levels/M1L" + std::to_string(c.levelAfter)).c_str()));
    }
}

TEST_F(GamePlayManagerTest, AfterLevelEightTheRunButtonsGoToLevelSelection) {
    GameConstants::activeLevel = 8;
    load();
    EXPECT_FALSE(active("UI/CompletePanel/NextBtn"));
    gpm().LevelComplete();
    EXPECT_EQ(GameConstants::activeLevel, 9);
    LogCapture log;
    gpm().restartGameWithAd();
    frames(1);
    // The test data has no level selection scene: the request shows in the load error.
    EXPECT_TRUE(log.contains("scene 'LevelSelection' not loaded"));
    EXPECT_EQ(GameConstants::activeLevel, 9);
    // restartGame replays level 8 itself.
    gpm().restartGame();
    frames(2);
    EXPECT_EQ(GameConstants::activeLevel, 8);
    EXPECT_TRUE(active("Levels/M1L8"));
}

// ---- panels ----

TEST_F(GamePlayManagerTest, TheRatePanelComesWithEverySecondCompletionUntilRated) {
    const bool expectPanel[] = {false, true, false, true};
    for (bool expected : expectPanel) {
        load();
        gpm().LevelComplete();
        EXPECT_EQ(active("UI/RatePanel"), expected);
    }
    load();
    gpm().LevelComplete();
    gpm().RateUs();
    EXPECT_EQ(pref("rateUs"), 1);
    EXPECT_EQ(platform.lastOpenedUrl(), GameConstants::rateUsLink);
    EXPECT_FALSE(active("UI/RatePanel"));
    load();
    gpm().LevelComplete();
    EXPECT_EQ(GameConstants::rateUsCount, 0);
    EXPECT_FALSE(active("UI/RatePanel")); // second completion, but rated
}

TEST_F(GamePlayManagerTest, PauseStopsTheWorldAndResumeStartsIt) {
    load();
    gpm().pauseGame();
    EXPECT_TRUE(active("UI/PausePanel"));
    EXPECT_EQ(world->timeScale(), 0.0f);
    gpm().resumeGame();
    EXPECT_FALSE(active("UI/PausePanel"));
    EXPECT_EQ(world->timeScale(), 1.0f);
}

TEST_F(GamePlayManagerTest, StartGameShowsTheHudWhoseObjectiveLineKeepsTheCurrentObjective) {
    load();
    obj("Dialog/ObjBox")->setActive(false);
    gpm().startGame();
    EXPECT_TRUE(active("HUD"));
    EXPECT_TRUE(active("HUD/ObjTxt"));
    seconds(10);
    EXPECT_TRUE(active("HUD/ObjTxt")) << "the objective stays on the HUD after the start";
    gpm().dialogScript.get()->showDialogBox("Drop the Passenger at the Plaza Within Time!");
    gpm().dialogScript.get()->hideDialogBox();
    EXPECT_EQ(text("HUD/ObjTxt"), "Drop the Passenger at the Plaza Within Time!");
}

TEST_F(GamePlayManagerTest, FadeBlendsTowardsBlackThenClear) {
    load();
    auto* img = obj("Fade/FadeImage")->getComponent<Image>();
    gpm().startFadeToBlack(1.5f);
    EXPECT_TRUE(active("Fade"));
    EXPECT_FLOAT_EQ(img->color.a, 0.0f); // the fade's creation made the image clear
    frames(1);
    // One frame moves the colour by fadeSpeed x dt x fadeSpeed2 of the way (fadeSpeed2 is 1 here).
    EXPECT_NEAR(img->color.a, 1.5f / 60, 1e-5);
    float before = img->color.a;
    frames(1);
    EXPECT_NEAR(img->color.a, before + (1 - before) * 1.5f / 60, 1e-5);
    seconds(2.0f);
    // At 2 s the fade turns round at speed 10 and ends fully clear with the image switched off.
    seconds(1.0f);
    EXPECT_EQ(img->color, (Color{0, 0, 0, 0}));
    EXPECT_FALSE(img->enabled());
    EXPECT_TRUE(active("Fade"));
}

TEST_F(GamePlayManagerTest, PauseHoldsTheFadeAndTheTimer) {
    load();
    auto* img = obj("Fade/FadeImage")->getComponent<Image>();
    auto* timer = obj("Clock")->getComponent<Timer>();
    gpm().startFadeToBlack(1.5f);
    frames(10);
    gpm().pauseGame();
    float alpha = img->color.a;
    float left = timer->timeLeft;
    seconds(5);
    EXPECT_FLOAT_EQ(img->color.a, alpha);
    EXPECT_FLOAT_EQ(timer->timeLeft, left);
    EXPECT_TRUE(gpm().isInvoking("startFadeToClear"));
    gpm().resumeGame();
    frames(1);
    EXPECT_GT(img->color.a, alpha);
    EXPECT_LT(timer->timeLeft, left);
}

TEST_F(GamePlayManagerTest, TogglePanelsAndTutorial) {
    load();
    gpm().toggleConfirmPanel(true);
    gpm().toggleUnlockPanel(true);
    gpm().toggleUnlockPanel2(true);
    EXPECT_TRUE(active("UI/ConfirmPanel") && active("UI/UnlockPanel") && active("UI/UnlockPanel2"));
    gpm().toggleConfirmPanel(false);
    EXPECT_FALSE(active("UI/ConfirmPanel"));
    world->setTimeScale(0);
    gpm().toggleComplatePanel(true);
    EXPECT_TRUE(active("UI/CompletePanel"));
    gpm().toggleComplatePanel(false);
    EXPECT_FALSE(active("UI/CompletePanel"));
    EXPECT_EQ(world->timeScale(), 1.0f);
    obj("UI/TutorialPanel")->setActive(true);
    gpm().setTutorial();
    EXPECT_FALSE(active("UI/TutorialPanel"));
    EXPECT_EQ(pref("tutorial"), 1);
}

TEST_F(GamePlayManagerTest, WithoutAMusicObjectTheSceneRunsAndWithOneTheVolumeDrops) {
    load();
    EXPECT_TRUE(active("Manager")); // no music object: the run starts all the same
    GameObject* music = world->createObject("Music");
    music->setTag("Music");
    music->setKeepAcrossLoads(true);
    auto* src = music->addComponent<AudioSource>();
    world->loadScene("GameplayBasic");
    frames(1);
    EXPECT_FLOAT_EQ(src->volume, 0.2f);
}

TEST_F(GamePlayManagerTest, TheSirenButtonSwitchesOnAndOffButLeavesOtherModes) {
    load();
    auto siren = [&](int n) {
        return obj(("Vehicles/Car" + std::to_string(n) + "/Car" + std::to_string(n) + "Siren").c_str())
            ->getComponent<PoliceSiren>();
    };
    siren(2)->setMode(SirenMode::On);
    siren(3)->setMode(SirenMode::Wail);
    gpm().toggleSiren();
    EXPECT_EQ(siren(1)->mode(), SirenMode::On);
    EXPECT_EQ(siren(2)->mode(), SirenMode::Off);
    EXPECT_EQ(siren(3)->mode(), SirenMode::Wail);
    gpm().toggleSiren();
    EXPECT_EQ(siren(1)->mode(), SirenMode::Off);
    EXPECT_EQ(siren(2)->mode(), SirenMode::On);
}

// Held (the player's setting): the siren sounds while its key or the HUD's button is held; the
// button's click on release changes nothing more.
TEST_F(GamePlayManagerTest, AHeldSirenSoundsWhileItsKeyOrButtonIsHeld) {
    MemorySettings settings;
    AccessibilitySettings a;
    a.siren = PressMode::Hold;
    settings.setAccessibility(a);
    world->addSystem<SettingsAccess>(&settings);
    load();
    PoliceSiren* s1 = obj("Vehicles/Car1/Car1Siren")->getComponent<PoliceSiren>();
    GameObject* button = world->createObject("SirenBtn");
    Button* b = button->addComponent<Button>();
    gpm().sirenButton = button;
    auto step = [&](bool key) {
        InputState in;
        in.down[size_t(Action::Siren)] = key;
        world->frame(in, 1.0f / 60);
    };
    step(true);
    EXPECT_EQ(s1->mode(), SirenMode::On);
    step(true);
    EXPECT_EQ(s1->mode(), SirenMode::On);
    step(false);
    EXPECT_EQ(s1->mode(), SirenMode::Off) << "let go";
    b->pressed = true;
    step(false);
    EXPECT_EQ(s1->mode(), SirenMode::On);
    b->pressed = false;
    step(false);
    gpm().toggleSiren(); // the click on release
    EXPECT_EQ(s1->mode(), SirenMode::Off);
    // Paused, holding changes nothing; let go while paused, it goes off once the run goes on.
    b->pressed = true;
    step(false);
    gpm().pauseGame();
    b->pressed = false;
    step(false);
    EXPECT_EQ(s1->mode(), SirenMode::On);
    gpm().resumeGame();
    step(false);
    EXPECT_EQ(s1->mode(), SirenMode::Off);
}

// ---- rewarded videos ----

TEST_F(GamePlayManagerTest, DoubleRewardPaysTwiceTheRewardAgainOnce) {
    GameConstants::activeLevel = 1;
    load();
    gpm().LevelComplete();
    EXPECT_TRUE(active("UI/CompletePanel/DoubleBtn"));
    gpm().showTesselRewarded(2);
    EXPECT_EQ(gpm().activeReward, 2);
    gpm().testReward(); // as the ad layer does when the video was watched
    EXPECT_EQ(pref("currency"), 600);
    EXPECT_EQ(text("UI/CompletePanel/RewardText"), "Reward Coins Given: 400");
    EXPECT_FALSE(active("UI/CompletePanel/DoubleBtn"));
    EXPECT_EQ(analytics.count("RewardedVideo:Prisoner:doubleReward:1"), 1);
    EXPECT_EQ(analytics.count("ad:GamePlay:1"), 1);
}

TEST_F(GamePlayManagerTest, DoubledRewardLinesFollowTheTable) {
    load();
    for (auto& [level, reward] : LevelTables::current().rewards()) {
        GameConstants::activeLevel = level + 1;
        gpm().setTempReward2();
        EXPECT_EQ(text("UI/CompletePanel/RewardText"), reward.line(2 * reward.coins)) << "completed " << level;
    }
}

TEST_F(GamePlayManagerTest, DoubleRewardIsOfferedOnlyAfterAPaidCompletion) {
    // Level 16 has no rows (reachable only in test mode), so it is refused: no completion to double,
    // no double button, no request.
    GameConstants::activeLevel = 16;
    load();
    gpm().LevelComplete();
    EXPECT_FALSE(active("UI/CompletePanel/DoubleBtn"));
    gpm().showTesselRewarded(2);
    EXPECT_EQ(gpm().activeReward, 1);
    // On the failure panel the double does nothing either.
    GameConstants::activeLevel = 2;
    load();
    gpm().GameOver();
    gpm().showTesselRewarded(2);
    EXPECT_EQ(gpm().activeReward, 1);
    EXPECT_EQ(text("UI/CompletePanel/RewardMessage"), "");
}

TEST_F(GamePlayManagerTest, SkipActsOnTheFailedLevelAndIsNeverOfferedOnLevelEight) {
    GameConstants::activeMode = 2;
    GameConstants::activeLevel = 3;
    prefs->setInt("unlockedLevels2", 3);
    load();
    EXPECT_TRUE(obj("UI/FailPanel/SkipBtn")->activeSelf());
    gpm().GameOver();
    gpm().showTesselRewarded(1);
    EXPECT_EQ(gpm().activeReward, 1);
    // No ad available here: only the message line changes.
    EXPECT_EQ(GameConstants::activeLevel, 3);
    gpm().testReward();
    EXPECT_EQ(GameConstants::activeLevel, 4);
    EXPECT_EQ(pref("unlockedLevels2"), 4);
    EXPECT_EQ(analytics.count("RewardedVideo:Police:skipLevel:3"), 1);
    frames(2);
    EXPECT_TRUE(active("Levels/M2L4"));

    // After a completion the skip is refused: it would jump a level.
    gpm().LevelComplete();
    gpm().showTesselRewarded(1);
    EXPECT_EQ(GameConstants::activeLevel, 5);
    EXPECT_FALSE(world->sceneLoadPending());

    GameConstants::activeLevel = 8;
    load();
    EXPECT_FALSE(obj("UI/FailPanel/SkipBtn")->activeSelf());
    gpm().GameOver();
    gpm().activeReward = 2;
    gpm().showTesselRewarded(1);
    EXPECT_EQ(gpm().activeReward, 2); // refused before it was recorded
}

TEST_F(GamePlayManagerTest, NoRewardedVideoShowsTheFailureLine) {
    load();
    gpm().LevelComplete();
    gpm().onRewardFail();
    EXPECT_EQ(text("UI/CompletePanel/RewardMessage"), "No Reward At the Moment Or No Internet!");
    EXPECT_EQ(pref("currency"), 200);
}

// ---- free mode and quit ----

TEST_F(GamePlayManagerTest, FreeModeCompletesNoLevel) {
    GameConstants::freeModeRequested = true;
    load();
    gpm().LevelComplete();
    gpm().testing();
    frames(1);
    EXPECT_FALSE(active("UI/CompletePanel"));
    EXPECT_EQ(analytics.count("PrisonerMode:LevelComplete:1"), 0);
    EXPECT_FALSE(gpm().adCheck);
}

TEST_F(GamePlayManagerTest, QuitReportsPlayTimeAndTheExit) {
    load();
    seconds(150); // the level-1 timer fails the run at 89 s and stops the clock: 1.5 min in all
    world->applicationQuit();
    bool found = false;
    for (auto& e : analytics.events)
        if (e.rfind("GamePlay:MinutesPlayed:GreaterThanOne:", 0) == 0) found = true;
    EXPECT_TRUE(found);
    EXPECT_EQ(analytics.count("GameExitted:GamePlay:1"), 1);
}

} // namespace
} // namespace siren::test
