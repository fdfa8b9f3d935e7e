// `siren-city --replay FILE` end to end: a run the program recorded plays again headless and in
// the window (SDL's offscreen driver) and ends as recorded; a file it cannot play is refused with
// exit status 2 and what is wrong.
#include <gtest/gtest.h>

#include <string>

#include "game/replay/ReplayFile.h"
#include "game/replay/RunRecorder.h"
#include "tests/app/ProgramRun.h"
#include "tests/engine/prefs/TestFolder.h"

namespace siren::test {
namespace {

std::string quoted(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

TEST(ReplayProgram, ARecordedRunPlaysAgainHeadlessAndInTheWindow) {
    TestFolder dir;
    TestFolder::write(dir / "drive.script", "set const activeLevel 2\nload GamePlay\nframes 2\n"
                                            "click ObjectiveOkBtn\nhold throttle 1 0.8\nhold steer 0.5 0.3\n");
    const ProgramRun recorded =
        runProgram("", "--script " + quoted(dir / "drive.script") + " --data-dir " + quoted(dir / "data"));
    ASSERT_EQ(recorded.status, 0) << recorded.output;
    const std::vector<std::filesystem::path> runs = replayFiles(dir / "data" / "replays");
    ASSERT_EQ(runs.size(), 1u);

    const ProgramRun headless = runProgram("", "--headless --replay " + quoted(runs[0]));
    EXPECT_EQ(headless.status, 0) << headless.output;
    EXPECT_NE(headless.output.find("replay of mode 1, level 2 with vehicle 1"), std::string::npos) << headless.output;
    EXPECT_NE(headless.output.find(", as recorded"), std::string::npos) << headless.output;
    const ProgramRun drawn =
        runProgram("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy", "--replay " + quoted(runs[0]) + " --size 320x200");
    EXPECT_EQ(drawn.status, 0) << drawn.output;
    EXPECT_NE(drawn.output.find(", as recorded"), std::string::npos) << drawn.output;
    // Played or not, a replay leaves the player's data as it was: no new replay, no new progress.
    EXPECT_EQ(replayFiles(dir / "data" / "replays").size(), 1u);
}

TEST(ReplayProgram, WhatCannotBePlayedIsRefusedWithExitStatusTwo) {
    TestFolder dir;
    TestFolder::write(dir / "garbage.replay", "this is not a replay");
    Replay old;
    old.gameVersion = "0.0.9";
    TestFolder::write(dir / "old.replay", encodeReplay(old));
    TestFolder::write(dir / "s.script", "frames 1\n");
    const struct {
        std::string arguments;
        std::string message;
    } cases[] = {
        {"--headless --replay " + quoted(dir / "none.replay"), (dir / "none.replay").string() + ": no such file"},
        {"--headless --replay " + quoted(dir / "garbage.replay"), "not a replay of this game"},
        {"--headless --replay " + quoted(dir / "old.replay"), "recorded by siren-city 0.0.9"},
        {"--replay " + quoted(dir / "old.replay") + " --script " + quoted(dir / "s.script"), "cannot go with --script"},
        {"--headless --replay", "option '--replay' needs a replay file"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ProgramRun r = runProgram("", c.arguments);
        EXPECT_EQ(r.status, 2) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
}

} // namespace
} // namespace siren::test
