// The desktop loop's edges: no display is a clear failure, not a crash; a game that asks to quit
// ends the loop after its quit steps ran.
#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

#include "app/desktop/DesktopApp.h"
#include "engine/platform/HeadlessPlatform.h"
#include "game/GameRuntime.h"

namespace siren::test {
namespace {

struct DesktopAppTest : ::testing::Test {
    HeadlessPlatform platform;
    RuntimeOptions ro;
    DesktopOptions options;
    std::string savedDriver;

    void SetUp() override {
        if (const char* d = std::getenv("SDL_VIDEODRIVER")) savedDriver = d;
        ro.assetRoot = SIREN_ASSETS;
        ro.dataDir = std::filesystem::temp_directory_path() / ("siren-desktop-" + std::to_string(::getpid()));
        options.window.width = 320;
        options.window.height = 180;
        options.window.vsync = false;
        options.window.assetRoot = SIREN_ASSETS;
        options.dataDir = ro.dataDir;
        options.configDir = ro.dataDir.string();
    }
    void TearDown() override {
        if (savedDriver.empty()) unsetenv("SDL_VIDEODRIVER");
        else setenv("SDL_VIDEODRIVER", savedDriver.c_str(), 1);
        std::filesystem::remove_all(ro.dataDir);
    }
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
    for (const char* w : {"median", "p95", "p99", "fps", "render scale:", " draws, ", " triangles (", "textures: ",
                          "game step ", "3D view ", "UI ", "swap ", "loading to the first drawn frame: ", "MB resident"})
        EXPECT_NE(out.find(w), std::string::npos) << w << " in " << out;

    GameRuntime again(platform, ro);
    ::testing::internal::CaptureStderr();
    rc = runBenchmark(options, again, [](GameRuntime&, std::string& e) { e = "no route"; return false; }, 0.25);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(rc, 1);
    EXPECT_NE(err.find("no route"), std::string::npos) << err;
}

} // namespace
} // namespace siren::test
