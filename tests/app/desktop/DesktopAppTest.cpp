// The desktop loop's edges: no display is a clear failure, not a crash; a game that asks to quit
// ends the loop after its quit steps ran; a run played in the window, whatever its frame times,
// repeats headless from its replay.
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "app/desktop/DesktopApp.h"
#include "app/settings/Settings.h"
#include "engine/core/Log.h"
#include "engine/platform/HeadlessPlatform.h"
#include "game/GameRuntime.h"
#include "game/ProcessState.h"
#include "game/automation/GameScriptHost.h"
#include "game/replay/ReplayPlayer.h"
#include "game/replay/ReplayRun.h"
#include "game/replay/RunRecorder.h"
#include "tests/app/desktop/WindowTestKit.h"
#include "tests/engine/platform/EnvGuard.h"
#include "tests/engine/prefs/TestFolder.h"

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

// A player at the keyboard of the window: keys come between the display's frames, which fall where
// the machine's speed puts them; the world still steps whole frames of 1/60 s, so the recorded run
// plays again headless to the same end, to the millimetre.
TEST_F(DesktopAppTest, ARunPlayedInTheWindowRepeatsHeadlessFromItsReplay) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    resetProcessState();
    ro.firstScene = "GamePlay";
    ro.seed = 11;
    ro.replayFolder = ro.dataDir / "replays";
    // The run's first frame logs this line: the keys start once the world runs.
    std::atomic<bool> running{false};
    const int sink = Log::addSink([&running](LogLevel, const std::string& line) {
        if (line == "hide start") running = true;
    });
    std::thread keyboard([&running] {
        using namespace std::chrono_literals;
        while (!running) std::this_thread::sleep_for(10ms);
        std::this_thread::sleep_for(200ms);
        auto key = [](SDL_Scancode sc, bool down) {
            SDL_Event e{};
            e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.scancode = sc;
            e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
            SDL_PushEvent(&e);
        };
        const std::pair<SDL_Scancode, std::chrono::milliseconds> presses[] = {
            {SDL_SCANCODE_RETURN, 300ms}, {SDL_SCANCODE_W, 1500ms}, {SDL_SCANCODE_A, 400ms}, {SDL_SCANCODE_SPACE, 300ms}};
        // Every press and gap outlasts a display frame of a slow machine (a sanitizer build on two
        // loaded cores draws a frame in up to ~150 ms): a key down and up read in the same frame
        // would never be held for a world step.
        for (auto [sc, held] : presses) {
            key(sc, true);
            std::this_thread::sleep_for(held);
            key(sc, false);
            std::this_thread::sleep_for(300ms);
        }
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    });
    {
        GameRuntime runtime(platform, ro);
        EXPECT_EQ(runDesktop(options, runtime), 0);
    }
    keyboard.join();
    Log::removeSink(sink);

    const std::vector<std::filesystem::path> files = replayFiles(ro.replayFolder);
    ASSERT_EQ(files.size(), 1u);
    std::string error;
    std::shared_ptr<const Replay> replay = loadReplay(files[0].string(), error);
    ASSERT_TRUE(replay) << error;
    int keyChanges = 0;
    for (const ReplayEvent& e : replay->events) keyChanges += e.kind == ReplayEvent::Kind::Keys;
    EXPECT_GE(keyChanges, 8) << "each key down and up";
    resetProcessState();
    TestFolder scratch;
    GameScriptHost host(replayRuntimeOptions(ro, replay, scratch.path()));
    ASSERT_TRUE(host.start(error)) << error;
    ReplayPlayer player(replay, host);
    std::ostringstream report;
    EXPECT_EQ(playWholeReplay(player, report), 0) << report.str();
    EXPECT_GT(std::abs(replay->outcome.vehicleMillimetres[0] + 310000), 1000) << "the car was driven: " << report.str();
}

} // namespace
} // namespace siren::test
