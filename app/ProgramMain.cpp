#include "app/ProgramMain.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>

#include "app/audio/SoundRecordingLayer.h"
#include "app/desktop/DesktopMain.h"
#include "app/desktop/DesktopReplay.h"
#include "engine/core/Log.h"
#include "engine/platform/StderrLogSink.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/HeadlessPlatform.h"
#include "game/GameRuntime.h"
#include "game/automation/RunGameScript.h"
#include "game/replay/ReplayRun.h"

namespace siren {

namespace {
std::atomic<bool> gStop{false};
void onSignal(int) { gStop = true; }

int runHeadlessLoop(const CommandLine& options, RuntimeOptions ro) {
    HeadlessPlatform platform;
    platform.setNow(std::chrono::system_clock::now());
    GameRuntime runtime(platform, ro);
    StderrLogSink stderrLog; // the debug log on stderr while this runs
    std::string error;
    if (!runtime.start(error)) {
        std::fprintf(stderr, "siren-city: cannot start: %s\n", error.c_str());
            return 1;
    }
    (void)options;
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::fprintf(stderr, "siren-city: running headless (Ctrl-C to stop)\n");
    auto next = std::chrono::steady_clock::now();
    auto lastClock = std::chrono::system_clock::now();
    const auto frame = std::chrono::microseconds(16667);
    while (!gStop && !runtime.quitRequested()) {
        auto wall = std::chrono::system_clock::now();
        platform.advance(wall - lastClock);
        lastClock = wall;
        runtime.step(InputState{}, 1.0f / 60.0f);
        next += frame;
        std::this_thread::sleep_until(next);
    }
    runtime.quit();
    return 0;
}

} // namespace

std::string findAssetRoot(const CommandLine& options, const std::string& argv0) {
    namespace fs = std::filesystem;
    if (options.assets) return *options.assets;
#ifdef SIREN_INSTALLED_ASSETS
    // Installed (or unpacked from the package anywhere): the assets sit at a fixed place relative to
    // the program's own folder. A build folder has none there and falls through to the source tree.
    std::error_code ec;
    fs::path exe = fs::canonical("/proc/self/exe", ec);
    if (ec) exe = fs::absolute(argv0, ec);
    fs::path installed = (exe.parent_path() / SIREN_INSTALLED_ASSETS).lexically_normal();
    if (fs::is_directory(installed / "scenes", ec)) return installed.string();
#else
    (void)argv0;
#endif
#ifdef SIREN_DEFAULT_ASSETS
    return SIREN_DEFAULT_ASSETS;
#else
    return "assets";
#endif
}

std::filesystem::path findSoundsFolder(const std::filesystem::path& assetRoot, const std::string& argv0) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path exe = fs::canonical("/proc/self/exe", ec);
    if (ec) exe = fs::absolute(argv0, ec);
    if (fs::path built = exe.parent_path() / "sounds"; fs::is_directory(built, ec)) return built;
    return assetRoot / "sounds";
}

int runProgram(const CommandLine& options, const std::string& argv0) {
    StderrLogSink::setVerbose(options.verbose);
    RuntimeOptions ro;
    ro.assetRoot = findAssetRoot(options, argv0);
    ro.soundsFolder = findSoundsFolder(ro.assetRoot, argv0);
    ro.dataDir = resolveDataDir(options.dataDir);
    ro.seed = options.seed;
    if (options.scene) ro.firstScene = *options.scene;
    std::error_code ec;
    if (!std::filesystem::is_directory(ro.assetRoot, ec)) {
        std::fprintf(stderr, "siren-city: the assets folder '%s' does not exist (use --assets DIR)\n",
                     printableForLog(ro.assetRoot.string()).c_str());
        return 2; // a bad command line, like every other bad option
    }
    // --audio-out: the script's (or replay's) frames go through the recorder (the command line
    // allows it only with one of them).
    std::unique_ptr<SoundRecordingLayer> sound;
    if (options.audioOut) sound = std::make_unique<SoundRecordingLayer>(ro.soundsFolder, *options.audioOut);
    if (options.replay) {
        std::string error;
        std::shared_ptr<const Replay> replay = loadReplay(*options.replay, error);
        if (!replay) {
            std::fprintf(stderr, "siren-city: %s\n", error.c_str());
            return 2; // a replay this program cannot play is a bad argument
        }
        if (options.headless) return playReplayHeadless(replay, ro, sound.get());
        return runDesktopReplay(options, ro, replay, sound.get());
    }
    // Every run of the gameplay scene is kept for a replay (the benchmark's is not).
    if (!options.benchmark) ro.replayFolder = ro.dataDir / "replays";
    if (options.headless) {
        if (options.script) return runGameScript(*options.script, ro, sound.get());
        return runHeadlessLoop(options, ro);
    }
    // The window: the game, the benchmark, or a script that is drawn (screenshots work).
    return runDesktopProgram(options, ro, sound.get());
}

} // namespace siren
