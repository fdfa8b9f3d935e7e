// The level timer (limits, display, failure, stop) and the three-two-one countdown.
#include "engine/audio/AudioSource.h"
#include "game/gameplay/Countdown.h"
#include "game/gameplay/GameplayFixture.h"
#include "game/gameplay/LevelTables.h"
#include "game/gameplay/Timer.h"
#include "engine/platform/SettingsService.h"
#include "engine/ui/VisionPalette.h"

namespace siren::test {
namespace {

struct TimerTest : GameplayFixture {
    Timer& timer() { return *world->findObjectOfType<Timer>(true); }
};

TEST_F(TimerTest, EachLevelStartsFromItsLimitInTheLevelTable) {
    for (auto& [level, limit] : LevelTables::current().timeLimits()) {
        GameConstants::activeLevel = level;
        load();
        // The start step counts one frame, then the frame itself another.
        EXPECT_NEAR(timer().timeLeft, limit - 2.0f / 60, 1e-3) << "level " << level;
        EXPECT_FALSE(timer().stop) << "level " << level;
    }
    EXPECT_FALSE(Timer::limitForLevel(0));
    EXPECT_FALSE(Timer::limitForLevel(-3));
}

TEST_F(TimerTest, DisplayCapsSecondsBeforeRounding) {
    load();
    const std::pair<float, const char*> rows[] = {
        {119.7f, "1:59"}, {59.6f, "0:59"}, {30.4f, "0:30"}, {90.0f, "1:30"}, {61.2f, "1:01"}, {9.5f, "0:10"}};
    world->setTimeScale(0);
    frames(1); // from now on a frame's game step is 0, so the step inside startTimer subtracts nothing
    for (auto [left, shown] : rows) {
        timer().startTimer(left);
        EXPECT_EQ(text("HUD/TimerText"), shown) << left;
    }
}

TEST_F(TimerTest, LevelOneStartsAtOneThirtyAndFailsAtOneSecondLeft) {
    GameConstants::activeLevel = 1;
    load();
    EXPECT_EQ(text("HUD/TimerText"), "1:30");
    // The first frame counted twice (the start step runs one step, then the frame's own). The run
    // fails in the frame where 1.0 s or less is left: after 89 s of frames.
    frames(60 * 89 - 4);
    EXPECT_FALSE(active("UI/FailPanel"));
    EXPECT_GT(timer().timeLeft, 1.0f);
    frames(4);
    EXPECT_TRUE(active("UI/FailPanel"));
    EXPECT_LE(timer().timeLeft, 1.0f);
    EXPECT_EQ(text("HUD/TimerText"), "0:01");
    EXPECT_EQ(world->timeScale(), 0.0f);
}

TEST_F(TimerTest, PauseHoldsTheDisplay) {
    load();
    timer().startTimer(45.4f);
    gpm().pauseGame();
    seconds(3);
    EXPECT_EQ(text("HUD/TimerText"), "0:45");
    gpm().resumeGame();
    seconds(2);
    EXPECT_EQ(text("HUD/TimerText"), "0:43");
}

TEST_F(TimerTest, AfterACompletionTheTimerRunsOutWithoutFailingAndStopsAtZero) {
    load();
    timer().startTimer(3);
    gpm().LevelComplete();
    seconds(4);
    EXPECT_FALSE(active("UI/FailPanel"));
    EXPECT_TRUE(timer().stop);
    EXPECT_EQ(text("HUD/TimerText"), "0:00");
}

// The last seconds in the warning colour of the player's colour vision, steady; back to the text's
// own colour once a reached goal stops the clock.
TEST_F(TimerTest, TheLastSecondsShowInTheWarningColourOfThePlayersVision) {
    MemorySettings settings;
    world->addSystem<SettingsAccess>(&settings);
    load();
    Text& shown = *world->find("HUD/TimerText")->getComponent<Text>();
    const Color usual = shown.color;
    timer().startTimer(17);
    seconds(1);
    EXPECT_EQ(shown.color, usual);
    seconds(1.5f);
    EXPECT_EQ(shown.color, visionPalette(ColourVision::Off).warning);
    AccessibilitySettings a;
    a.colourVision = ColourVision::Protanopia;
    settings.setAccessibility(a);
    frames(1);
    EXPECT_EQ(shown.color, visionPalette(ColourVision::Protanopia).warning) << "a change shows at once";
    EXPECT_NE(visionPalette(ColourVision::Protanopia).warning, visionPalette(ColourVision::Off).warning);
    timer().stopTimer();
    frames(1);
    EXPECT_EQ(shown.color, usual);
}

TEST_F(TimerTest, StopTimerKeepsAReachedGoalFromFailing) {
    load();
    timer().startTimer(5);
    seconds(1);
    timer().stopTimer();
    std::string shown = text("HUD/TimerText");
    seconds(10);
    EXPECT_FALSE(active("UI/FailPanel"));
    EXPECT_EQ(gpm().runEnd(), GamePlayManager::RunEnd::None);
    EXPECT_EQ(text("HUD/TimerText"), shown);
}

// The run's clock for the best times: from the start in a scene without a countdown, game time
// only (a pause does not count), and nothing until a goal stops the timer.
TEST_F(TimerTest, ClocksTheRunToTheReachedGoal) {
    load();
    seconds(2);
    gpm().pauseGame();
    seconds(3);
    gpm().resumeGame();
    EXPECT_FALSE(timer().runMilliseconds());
    seconds(1.5f);
    timer().stopTimer();
    ASSERT_TRUE(timer().runMilliseconds());
    EXPECT_NEAR(*timer().runMilliseconds(), 3500, 20);
    seconds(1);
    timer().stopTimer(); // stopped already: the time stays
    EXPECT_NEAR(*timer().runMilliseconds(), 3500, 20);
}

struct CountdownTest : GameplayFixture {};

TEST_F(CountdownTest, TheRunIsClockedFromGo) {
    load("GameplayCountdown");
    auto& timer = *world->findObjectOfType<Timer>(true);
    seconds(7.1f);
    timer.stopTimer();
    ASSERT_TRUE(timer.runMilliseconds());
    EXPECT_NEAR(*timer.runMilliseconds(), 7100 - 5100, 20); // GO at 5.1 s
}

TEST_F(CountdownTest, SignsTicksAndStartAt1point7SecondSteps) {
    load("GameplayCountdown");
    auto* tick = obj("Countdown/Tick")->getComponent<AudioSource>();
    auto* go = obj("Countdown/Go")->getComponent<AudioSource>();
    obj("Dialog/ObjBox")->setActive(false);
    EXPECT_EQ(tick->playCount(), 1);
    EXPECT_TRUE(active("Countdown/Three"));
    EXPECT_FALSE(active("HUD"));
    struct Step {
        float at;
        const char* sign;
        int ticks;
    };
    const Step steps[] = {{1.65f, "Countdown/Three", 1}, {1.75f, "Countdown/Two", 2}, {3.35f, "Countdown/Two", 2},
                          {3.45f, "Countdown/One", 3}, {5.05f, "Countdown/One", 3}};
    float now = 1.0f / 60; // the first frame ran the start step
    for (const Step& s : steps) {
        seconds(s.at - now);
        now = s.at;
        EXPECT_TRUE(active(s.sign)) << s.at;
        EXPECT_EQ(tick->playCount(), s.ticks) << s.at;
        EXPECT_FALSE(active("HUD")) << s.at;
    }
    seconds(0.1f);
    EXPECT_FALSE(active("Countdown/One"));
    EXPECT_EQ(go->playCount(), 1);
    EXPECT_TRUE(active("HUD"));
}

TEST_F(CountdownTest, APauseHoldsTheCurrentSign) {
    load("GameplayCountdown");
    seconds(2);
    gpm().pauseGame();
    seconds(5);
    EXPECT_TRUE(active("Countdown/Two"));
    EXPECT_FALSE(active("Countdown/One"));
    gpm().resumeGame();
    seconds(1.5f);
    EXPECT_TRUE(active("Countdown/One"));
}

} // namespace
} // namespace siren::test
