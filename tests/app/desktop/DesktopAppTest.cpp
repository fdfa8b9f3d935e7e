// The desktop loop's edges: no display is a clear failure, not a crash; a game that asks to quit
// ends the loop after its quit steps ran.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <unistd.h>

#include "app/desktop/DesktopApp.h"
#include "app/settings/Settings.h"
#include "engine/core/Log.h"
#include "engine/platform/HeadlessPlatform.h"
#include "game/GameRuntime.h"
#include "tests/app/desktop/WindowTestKit.h"
#include "tests/engine/platform/EnvGuard.h"

namespace siren::test {
namespace {

struct DesktopAppTest : ::testing::Test {
    HeadlessPlatform platform;
    RuntimeOptions ro;
    DesktopOptions options;
    EnvGuard driver{{"SDL_VIDEODRIVER"}}; // each case picks its own

    void SetUp() override {
        smallWindowOptions("siren-desktop", ro, options);
    }
    void TearDown() override { std::filesystem::remove_all(ro.dataDir); }
};

TEST_F(DesktopAppTest, NoUsableDisplaySaysWhatIsMissingAndHowToRunHeadless) {
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    GameRuntime runtime(platform, ro);
    ::testing::internal::CaptureStderr();
    int rc = runDesktop(options, runtime);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(rc, 1);
    EXPECT_NE(err.find("cannot open a window"), std::string::npos) << err;
    EXPECT_NE(err.find("--headless"), std::string::npos) << err;
    EXPECT_NE(err.find("SDL_VIDEODRIVER=offscreen"), std::string::npos) << err;
    EXPECT_FALSE(runtime.hasQuit()) << "nothing was started";
}

TEST_F(DesktopAppTest, AGameThatAsksToQuitEndsTheLoopAfterItsQuitSteps) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    GameRuntime runtime(platform, ro);
    bool notified = false;
    platform.addQuittingListener([&] { notified = true; });
    platform.requestQuit();
    EXPECT_EQ(runDesktop(options, runtime), 0);
    EXPECT_TRUE(runtime.hasQuit());
    EXPECT_TRUE(notified);
}

// A settings file the JSON library cannot hold a number of: the game starts on defaults, with one
// warning naming the file (it used to end the program at every start).
TEST_F(DesktopAppTest, ABrokenSettingsFileIsOneWarningAndDefaults) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const std::filesystem::path file = settingsFilePath(options.configDir);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << R"({"audio":{"master":1e999}})";
    GameRuntime runtime(platform, ro);
    platform.requestQuit();
    LogCapture log;
    EXPECT_EQ(runDesktop(options, runtime), 0);
    EXPECT_EQ(log.count(file.string()), 1);
    EXPECT_EQ(log.count("a number is too large"), 1);
}

// display.api "gles" in the settings file opens an OpenGL ES 3.0 context, as --gles does.
TEST_F(DesktopAppTest, TheSettingsFileCanAskForOpenGlEs) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const std::filesystem::path file = settingsFilePath(options.configDir);
    std::filesystem::create_directories(file.parent_path());
    for (const char* api : {"gl", "gles"}) {
        std::ofstream(file) << "{\"display\":{\"api\":\"" << api << "\"}}";
        HeadlessPlatform own;
        GameRuntime runtime(own, ro);
        own.requestQuit();
        LogCapture log;
        EXPECT_EQ(runDesktop(options, runtime), 0);
        EXPECT_EQ(log.count("display: OpenGL ES"), std::string(api) == "gles" ? 1 : 0) << api;
        EXPECT_EQ(log.count("display: "), 1) << api;
    }
}

TEST_F(DesktopAppTest, TheBenchmarkPrintsItsFigures) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    GameRuntime runtime(platform, ro);
    bool setUp = false;
    ::testing::internal::CaptureStdout();
    int rc = runBenchmark(options, runtime, [&](GameRuntime&, std::string&) { return setUp = true; }, 0.25);
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(setUp);
    EXPECT_NE(out.find("15 frames"), std::string::npos) << out;
    for (const char* w : {"median", "p95", "p99", "fps"}) EXPECT_NE(out.find(w), std::string::npos) << out;

    GameRuntime again(platform, ro);
    ::testing::internal::CaptureStderr();
    rc = runBenchmark(options, again, [](GameRuntime&, std::string& e) { e = "no route"; return false; }, 0.25);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(rc, 1);
    EXPECT_NE(err.find("no route"), std::string::npos) << err;
}

} // namespace
} // namespace siren::test
