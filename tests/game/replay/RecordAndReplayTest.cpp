// A run recorded headless and played back from its file ends the same and leaves the same world:
// every object of the gameplay scene where it was, with the same described fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "engine/automation/ScriptDump.h"
#include "engine/automation/ScriptParser.h"
#include "engine/automation/ScriptRunner.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "game/ProcessState.h"
#include "game/automation/GameScriptHost.h"
#include "game/replay/ReplayFile.h"
#include "game/replay/ReplayPlayer.h"
#include "game/replay/ReplayRun.h"
#include "game/replay/RunRecorder.h"
#include "tests/engine/prefs/TestFolder.h"
#include "tests/game/replay/ReplayFixture.h"

namespace siren::test {
namespace {

namespace fs = std::filesystem;

// The dump without the objects the main menu made and keeps (a replay starts in the gameplay
// scene: it has the ad wrapper, made again, but no menu music).
std::string sceneDump(World& world, const ScriptProviders& providers) {
    const std::string all = dumpWorldJson(world, providers);
    const std::string marker = "\n    {\"path\": ";
    std::string out;
    size_t at = 0;
    while (at != std::string::npos) {
        size_t next = all.find(marker, at + 1);
        std::string part = all.substr(at, next == std::string::npos ? std::string::npos : next - at);
        if (part.rfind(marker + "\"AdWrapper", 0) != 0 && part.rfind(marker + "\"Music", 0) != 0) out += part;
        at = next;
    }
    return out;
}

struct Played {
    ReplayOutcome outcome;
    std::string dump;
    fs::path file;
};

// Runs the script's parts on a fresh game; between two parts `between` may play as the program
// around the world does (holding on-screen buttons). Then the program quits.
Played record(const fs::path& dataDir, const std::vector<std::string>& parts,
              const std::function<void(GameScriptHost&)>& between = {}) {
    resetProcessState();
    Played p;
    GameScriptHost host(recordingOptions(dataDir));
    std::ostringstream errors;
    ScriptRunner runner(host, errors);
    std::string error;
    EXPECT_TRUE(host.start(error)) << error;
    for (size_t k = 0; k < parts.size(); ++k) {
        runScriptText(runner, errors, parts[k]);
        if (between && k + 1 < parts.size()) between(host);
    }
    p.dump = sceneDump(host.world(), host.providers());
    host.quit();
    auto* recorder = host.world().system<RunRecorder>();
    p.file = recorder ? recorder->lastFile() : fs::path();
    Replay saved;
    EXPECT_TRUE(readReplayFile(p.file, saved, error)) << error;
    p.outcome = saved.outcome;
    return p;
}

Played replay(const fs::path& file, std::string& report) {
    resetProcessState();
    Played p;
    std::string error;
    std::shared_ptr<const Replay> r = loadReplay(file.string(), error);
    EXPECT_TRUE(r) << error;
    if (!r) return p;
    TestFolder scratch;
    GameScriptHost host(replayRuntimeOptions(recordingOptions(""), r, scratch.path()));
    EXPECT_TRUE(host.start(error)) << error;
    ReplayPlayer player(r, host);
    std::ostringstream out;
    EXPECT_EQ(playWholeReplay(player, out), 0) << out.str();
    report = out.str();
    p.outcome = player.outcome();
    p.dump = sceneDump(host.world(), host.providers());
    host.quit();
    return p;
}

void expectSameRun(const Played& recorded, const Played& replayed) {
    EXPECT_EQ(outcomeDifferences(recorded.outcome, replayed.outcome), "");
    EXPECT_EQ(recorded.dump, replayed.dump) << "the world after the replay is not the recorded one";
}

// A recorded run with a part taken out (`drop` says which events): what its replay says.
std::string replayWithout(const fs::path& file, const fs::path& dir,
                          const std::function<bool(const ReplayEvent&)>& drop) {
    Replay r;
    std::string error;
    EXPECT_TRUE(readReplayFile(file, r, error)) << error;
    const size_t before = r.events.size();
    std::erase_if(r.events, drop);
    EXPECT_LT(r.events.size(), before) << "nothing to take out";
    TestFolder::write(dir / "broken.replay", encodeReplay(r));
    resetProcessState();
    TestFolder scratch;
    auto copy = loadReplay((dir / "broken.replay").string(), error);
    EXPECT_TRUE(copy) << error;
    if (!copy) return error;
    GameScriptHost host(replayRuntimeOptions(recordingOptions(""), copy, scratch.path()));
    EXPECT_TRUE(host.start(error)) << error;
    ReplayPlayer player(copy, host);
    std::ostringstream out;
    EXPECT_EQ(playWholeReplay(player, out), 1) << out.str();
    return out.str();
}

bool isCommand(const ReplayEvent& e, const std::string& start) {
    return e.kind == ReplayEvent::Kind::Command && e.text.rfind(start, 0) == 0;
}

// From the main menu through the front end (the ads started, the play button's interstitial
// closed), a level driven with the keys and axes, completed, its reward doubled by a rewarded
// video watched to its end; the program quits on the completion panel.
TEST(RecordAndReplay, AWholeLoopWithAdsAndDrivingEndsTheSame) {
    TestFolder dir;
    const Played recorded = record(dir.path(), {R"(
        set pref unlockedLevels 2
        frames 2
        click AcceptButton
        until expect ad interstitial ready within 5
        click Canvas/PlayButton
        until expect ad interstitial showing within 2
        ad close
        until expect scene ModeSelection within 3
        click Canvas/PrisonerModeButton
        until expect scene LevelSelection within 6
        click Canvas/Level2
        until expect scene VehicleSelection within 6
        click Canvas/SelectButton
        until expect scene GamePlay within 8
        frames 2
        click ObjectiveOkBtn
        hold throttle 1 2
        hold steer -0.4 0.7
        key siren
        hold brake 1 1
        hold handbrake 1 0.3
        teleport DropP2
        until active LevelCompletePanel within 12
        frames 2
        click DoubleRewardBtn
        ad finish
        frames 30
    )"});
    ASSERT_FALSE(recorded.file.empty());
    EXPECT_EQ(recorded.outcome.end, ReplayEnd::Completed);
    EXPECT_EQ(recorded.outcome.coins, 900) << "the level's 300 coins and twice that again";
    EXPECT_EQ(recorded.outcome.stop, ReplayStop::Quit);
    EXPECT_GT(recorded.dump.size(), 100000u) << "the gameplay scene's objects";
    std::string report;
    const Played replayed = replay(recorded.file, report);
    expectSameRun(recorded, replayed);
    EXPECT_NE(report.find("replay of mode 1, level 2 with vehicle 1"), std::string::npos) << report;
    EXPECT_NE(report.find(", as recorded"), std::string::npos) << report;

    // The same recording with a part taken out: the replay stops where it cannot go on as recorded.
    const struct {
        const char* what;
        std::function<bool(const ReplayEvent&)> drop;
        const char* message;
    } broken[] = {
        {"the teleport: the level is not completed",
         [](const ReplayEvent& e) { return e.text.rfind("teleport", 0) == 0; },
         "the recorded run clicked the button 'Panels/LevelCompletePanel/DoubleRewardBtn', which is not there to "
         "click now"},
        {"the ad network's answers",
         [](const ReplayEvent& e) { return e.kind == ReplayEvent::Kind::Ad && e.ad.kind == AdTapeEntry::Kind::Ready; },
         "not as recorded: the game asked whether a"},
    };
    for (const auto& b : broken) {
        SCOPED_TRACE(b.what);
        const std::string said = replayWithout(recorded.file, dir.path(), b.drop);
        EXPECT_NE(said.find(b.message), std::string::npos) << said;
    }
}

// The app sent to the background mid-run by the program around the world (a phone's event, a
// minimised window: no command), and a handbrake the player set to toggle before the run: both are
// in the recording, as the commands that do the same, and the replay ends as the run did. Without
// either, it cannot.
TEST(RecordAndReplay, TheAppsBackgroundAndThePlayersSettingsEndTheSame) {
    TestFolder dir;
    auto background = [](GameScriptHost& host) {
        host.runtime().enterBackground();
        const uint64_t frames = host.world().frameCount();
        for (int k = 0; k < 10; ++k) host.step(InputState{});
        EXPECT_EQ(host.world().frameCount(), frames) << "a hidden app runs no frames";
        host.runtime().enterForeground();
    };
    const Played recorded = record(dir.path(),
                                   {R"(
        set setting handbrake toggle
        set const activeMode 2
        set const activeLevel 2
        load GamePlay
        frames 2
        click ObjectiveOkBtn
        wait 4
        hold throttle 1 1.5
        hold handbrake 1 0.1
        hold throttle 1 1.5
    )",
                                    R"(
        expect active Panels/PausePanel
        click Panels/PausePanel/ResumeBtn
        hold throttle 1 1
        frames 5
    )"},
                                   background);
    ASSERT_FALSE(recorded.file.empty());
    Replay r;
    std::string error;
    ASSERT_TRUE(readReplayFile(recorded.file, r, error)) << error;
    std::vector<std::string> commands;
    for (const ReplayEvent& e : r.events)
        if (e.kind == ReplayEvent::Kind::Command && e.text.rfind("hold", 0) != 0 && e.text.rfind("wait", 0) != 0)
            commands.push_back(e.text);
    for (const char* wanted : {"set setting handbrake toggle", "app background", "app foreground"})
        EXPECT_NE(std::find(commands.begin(), commands.end(), wanted), commands.end()) << wanted;
    std::string report;
    const Played replayed = replay(recorded.file, report);
    expectSameRun(recorded, replayed);

    const struct {
        const char* what;
        std::function<bool(const ReplayEvent&)> drop;
        const char* message;
    } broken[] = {
        {"the handbrake's setting: held, it lets go at once",
         [](const ReplayEvent& e) { return isCommand(e, "set setting handbrake"); }, "not as recorded: "},
        {"the background: no pause panel to resume from",
         [](const ReplayEvent& e) { return isCommand(e, "app "); },
         "the recorded run clicked the button 'Panels/PausePanel/ResumeBtn', which is not there to click now"},
    };
    for (const auto& b : broken) {
        SCOPED_TRACE(b.what);
        const std::string said = replayWithout(recorded.file, dir.path(), b.drop);
        EXPECT_NE(said.find(b.message), std::string::npos) << said;
    }
}

// The on-screen controls held by the program around the world (a finger, the mouse), a pause
// through the HUD's button (resumed by a command that clicks: one click, the command's), and a
// failure; the run ends with the failure panel's restart, a scene load at the end of its frame.
TEST(RecordAndReplay, HeldOnScreenButtonsAndAFailureEndTheSame) {
    TestFolder dir;
    auto holdThrottle = [](GameScriptHost& host) {
        World& world = host.world();
        Button* throttle = world.find("CarControls/ThrottleBtn")->getComponent<Button>();
        Button* left = world.find("CarControls/SteerLeftBtn")->getComponent<Button>();
        throttle->pressed = true;
        for (int k = 0; k < 90; ++k) {
            if (k == 30) left->pressed = true;
            if (k == 60) left->pressed = false;
            host.step(InputState{});
        }
        throttle->pressed = false;
    };
    const Played recorded = record(dir.path(),
                                   {R"(
        set const activeMode 2
        set const activeLevel 2
        load GamePlay
        frames 2
        click ObjectiveOkBtn
        wait 6
    )",
                                    R"(
        click PauseBtn
        frames 20
        call Panels/PausePanel/ResumeBtn@Button click
        frames 20
        call GamePlayManager GameOver
        frames 5
        click FailRestartBtn
        frames 1
    )"},
                                   holdThrottle);
    ASSERT_FALSE(recorded.file.empty());
    EXPECT_EQ(recorded.outcome.end, ReplayEnd::Failed);
    EXPECT_EQ(recorded.outcome.stop, ReplayStop::SceneLoad);
    Replay r;
    std::string error;
    ASSERT_TRUE(readReplayFile(recorded.file, r, error)) << error;
    int holds = 0, clicks = 0;
    for (const ReplayEvent& e : r.events) {
        holds += e.kind == ReplayEvent::Kind::Hold;
        clicks += e.kind == ReplayEvent::Kind::Click;
    }
    EXPECT_EQ(holds, 4);
    EXPECT_EQ(clicks, 3) << "the objective's OK, the pause button and the restart; the resume is the command's";
    std::string report;
    const Played replayed = replay(recorded.file, report);
    EXPECT_EQ(outcomeDifferences(recorded.outcome, replayed.outcome), "") << report;
}

} // namespace
} // namespace siren::test
