// The replay folder: the newest runs stay, the oldest go first, and a folder that cannot be written
// costs a log line, never the run.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/ProcessState.h"
#include "game/automation/GameScriptHost.h"
#include "game/replay/ReplayFile.h"
#include "game/replay/RunRecorder.h"
#include "tests/engine/prefs/TestFolder.h"
#include "tests/game/replay/ReplayFixture.h"

namespace siren::test {
namespace {

namespace fs = std::filesystem;

// Plays `runs` short runs of level 1, one after another, and quits.
void playShortRuns(const fs::path& dataDir, int runs) {
    resetProcessState();
    GameScriptHost host(recordingOptions(dataDir));
    std::ostringstream errors;
    ScriptRunner runner(host, errors);
    std::string error;
    ASSERT_TRUE(host.start(error)) << error;
    for (int k = 0; k < runs; ++k) runScriptText(runner, errors, "load GamePlay\nframes 3\n");
    host.quit();
}

TEST(ReplayFolder, TheNewestTwentyRunsStayAndTheOldestGoFirst) {
    TestFolder dir;
    const fs::path folder = dir / "replays";
    fs::create_directories(folder);
    for (int n = 1; n <= 20; ++n)
        TestFolder::write(folder / ("run-" + std::string(n < 10 ? "00000" : "0000") + std::to_string(n) + "-m1-l1.replay"), "x");
    TestFolder::write(folder / "notes.txt", "mine");
    TestFolder::write(folder / "run-best.replay", "not one of the numbered runs");
    playShortRuns(dir.path(), 2);
    std::vector<fs::path> kept = replayFiles(folder);
    ASSERT_EQ(kept.size(), RunRecorder::kKeptRuns);
    EXPECT_EQ(kept.front().filename(), "run-000003-m1-l1.replay");
    EXPECT_EQ(kept.back().filename(), "run-000022-m1-l1.replay");
    Replay r;
    std::string error;
    EXPECT_TRUE(readReplayFile(kept.back(), r, error)) << error;
    EXPECT_EQ(r.outcome.frames, 2u); // the first of the three frames ends with the load
    EXPECT_TRUE(fs::exists(folder / "notes.txt"));
    EXPECT_TRUE(fs::exists(folder / "run-best.replay"));
    for (auto& e : fs::directory_iterator(folder))
        EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << "a staging file stayed: " << e.path();
}

// A file where the folder should be: no run can be saved (as on a full disk); the game plays on.
TEST(ReplayFolder, AFolderThatCannotBeWrittenCostsOneLogLine) {
    TestFolder dir;
    TestFolder::write(dir / "replays", "a file, not a folder");
    LogCapture log;
    playShortRuns(dir.path(), 3);
    EXPECT_EQ(log.count("replay of this run not saved: " + (dir / "replays").string()), 1);
    EXPECT_EQ(log.count("(the game goes on)"), 1);
    EXPECT_EQ(TestFolder::read(dir / "replays"), "a file, not a folder");
}

} // namespace
} // namespace siren::test
