// `siren-city --audio-out FILE` end to end: the real program, headless and drawn (SDL's offscreen
// driver), writing the mix of a script's run.
#include <gtest/gtest.h>

#include <string>

#include "tests/app/ProgramRun.h"
#include "tests/engine/prefs/TestFolder.h"
#include "tools/sound-analysis/SoundAnalysis.h"
#include "tools/sound-analysis/WavFile.h"

namespace siren {
namespace {

using test::ProgramRun;
using test::runProgram;
using test::TestFolder;

// Starts the program through a shell with `--audio-out` and judges it by its exit status, its
// printed text and the WAV file it leaves. Each test works in its own TestFolder, which holds the
// script, the data folders and the recordings. Two recordings of what should be the same run are
// compared as whole files, so a single differing sample fails the test.
TEST(AudioOut, HeadlessAndDrawnRunsWriteTheSameMixOfTheMenuMusic) {
    TestFolder dir;
    TestFolder::write(dir / "menu.script", "expect scene MainMenu\nwait 2\nrestart\nwait 1\n");
    // Ends inside an open quote: each run appends its own data folder and the closing quote, so
    // neither starts from what the other saved.
    const std::string common = "--script '" + (dir / "menu.script").string() + "' --seed 3 --data-dir '";
    const ProgramRun headless =
        runProgram("", "--headless " + common + (dir / "a").string() + "' --audio-out '" + (dir / "headless.wav").string() + "'");
    ASSERT_EQ(headless.status, 0) << headless.output;
    EXPECT_NE(headless.output.find("headless.wav: 3.00 s of the mix written"), std::string::npos) << headless.output;
    const ProgramRun drawn = runProgram("SDL_VIDEODRIVER=offscreen", "--render --size 320x200 " + common +
                                                                         (dir / "b").string() + "' --audio-out '" +
                                                                         (dir / "drawn.wav").string() + "'");
    ASSERT_EQ(drawn.status, 0) << drawn.output;

    sound::Sound s;
    std::string error;
    ASSERT_TRUE(sound::readWavFile(dir / "headless.wav", s, error)) << error;
    EXPECT_EQ(s.rate, 44100);
    // 3 s at 44100 frames a second with two interleaved channels make 264600 samples.
    EXPECT_EQ(s.samples.size(), size_t(3 * 44100 * 2));
    // The menu's music from the first frames on, and again from the start after the restart.
    EXPECT_GT(sound::rmsOf(s.mono(0.05, 2)), 0.01);
    // The restart comes at 2 s, so this stretch begins 50 ms after it.
    EXPECT_GT(sound::rmsOf(s.mono(2.05, 3)), 0.01);
    EXPECT_EQ(TestFolder::read(dir / "headless.wav"), TestFolder::read(dir / "drawn.wav"))
        << "drawing the run changed what it sounds like";
}

// A run started in the gameplay scene, so the whole run is its recording: the replay's mix is the
// run's own, byte for byte.
TEST(AudioOut, AReplayWritesTheMixOfTheRunItPlays) {
    TestFolder dir;
    TestFolder::write(dir / "drive.script", "frames 2\nclick ObjectiveOkBtn\nhold throttle 1 1\nkey siren\nwait 1\n");
    const ProgramRun played =
        runProgram("", "--headless --scene GamePlay --seed 3 --script '" + (dir / "drive.script").string() +
                           "' --data-dir '" + (dir / "d").string() + "' --audio-out '" + (dir / "run.wav").string() + "'");
    ASSERT_EQ(played.status, 0) << played.output;
    const std::filesystem::path replay = dir / "d" / "replays" / "run-000001-m1-l1.replay";
    // No seed, scene or script is passed here, so the replay file has to supply whatever made the
    // run sound as it did.
    const ProgramRun replayed =
        runProgram("", "--headless --replay '" + replay.string() + "' --audio-out '" + (dir / "replay.wav").string() + "'");
    ASSERT_EQ(replayed.status, 0) << replayed.output;
    // At 60 frames a second, 2 frames, 1 s of throttle and 1 s of waiting make 122 frames, or 2.03
    // s; the click and the key add no time of their own.
    EXPECT_NE(replayed.output.find("replay.wav: 2.03 s of the mix written"), std::string::npos) << replayed.output;
    EXPECT_EQ(TestFolder::read(dir / "run.wav"), TestFolder::read(dir / "replay.wav"));
}

TEST(AudioOut, ABadUseIsRefusedWithWhatIsWrong) {
    TestFolder dir;
    TestFolder::write(dir / "s.script", "frames 1\n");
    // Status 2 goes with a command line that is refused, 1 with a well-formed one whose output
    // fails: in the third case the script exists, but the folder 'missing' is never made, so the
    // WAV file has nowhere to go.
    const struct {
        std::string arguments;
        int status;
        std::string message;
    } cases[] = {
        {"--audio-out x.wav", 2,
         "option '--audio-out' records a script's or a replay's sound: it needs --script FILE or --replay FILE"},
        {"--script s.script --audio-out", 2, "option '--audio-out' needs a WAV file to write"},
        {"--script '" + (dir / "s.script").string() + "' --data-dir '" + (dir / "d").string() +
             "' --audio-out '" + (dir / "missing" / "x.wav").string() + "'",
         1, (dir / "missing" / "x.wav").string() + ": cannot be created"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ProgramRun r = runProgram("", c.arguments);
        EXPECT_EQ(r.status, c.status) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
}

} // namespace
} // namespace siren
