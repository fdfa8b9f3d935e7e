// `siren-city --audio-out FILE` end to end: the real program, headless and drawn (SDL's offscreen
// driver), writing the mix of a script's run.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

#include "tests/engine/prefs/TestFolder.h"
#include "tools/sound-analysis/SoundAnalysis.h"
#include "tools/sound-analysis/WavFile.h"

namespace siren {
namespace {

using test::TestFolder;

struct ProgramRun {
    int status = -1;
    std::string output; // stdout and stderr
};

ProgramRun runProgram(const std::string& environment, const std::string& arguments) {
    ProgramRun r;
    const std::string command = environment + " '" + SIREN_BINARY + "' " + arguments + " 2>&1";
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) r.output.append(buf, n);
    const int status = ::pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(AudioOut, HeadlessAndDrawnRunsWriteTheSameMixOfTheMenuMusic) {
    TestFolder dir;
    TestFolder::write(dir / "menu.script", "expect scene MainMenu\nwait 2\nrestart\nwait 1\n");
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
    EXPECT_EQ(s.samples.size(), size_t(3 * 44100 * 2));
    // The menu's music from the first frames on, and again from the start after the restart.
    EXPECT_GT(sound::rmsOf(s.mono(0.05, 2)), 0.01);
    EXPECT_GT(sound::rmsOf(s.mono(2.05, 3)), 0.01);
    EXPECT_EQ(TestFolder::read(dir / "headless.wav"), TestFolder::read(dir / "drawn.wav"))
        << "drawing the run changed what it sounds like";
}

TEST(AudioOut, ABadUseIsRefusedWithWhatIsWrong) {
    TestFolder dir;
    TestFolder::write(dir / "s.script", "frames 1\n");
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
