// The gameplay scene headless: loading "GamePlay" (city, five vehicles, sixteen level objects) up
// to the end of its first frame, goal at most 120 ms; and one gameplay frame without physics,
// goal at most 100 us.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/GameRuntime.h"
#include "game/GameTypes.h"
#include "game/ProcessState.h"
#include "game/core/GameConstants.h"
#include "game/gameplay/Timer.h"

namespace {

std::filesystem::path scratchDir() {
    auto dir = std::filesystem::temp_directory_path() / ("siren-bench-gameplay-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

void quietLog() {
    static int sink = siren::Log::addSink([](siren::LogLevel, const std::string&) {});
    (void)sink;
}

// The whole program as the headless runner has it: preferences, systems (physics, ads), the scene.
void BM_GamePlayLoadToFirstFrame(benchmark::State& state) {
    quietLog();
    const auto dir = scratchDir();
    size_t objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        siren::resetProcessState();
        siren::GameConstants::activeMode = 2;
        siren::GameConstants::activeLevel = 3;
        siren::HeadlessPlatform platform;
        siren::RuntimeOptions options;
        options.assetRoot = SIREN_ASSETS;
        options.soundsFolder = SIREN_SOUNDS;
        options.dataDir = dir;
        options.seed = 1;
        options.firstScene = "GamePlay";
        auto runtime = std::make_unique<siren::GameRuntime>(platform, options);
        state.ResumeTiming();
        std::string error;
        if (!runtime->start(error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        runtime->step(siren::InputState{}, 1.0f / 60);
        objects = runtime->world().objectCount();
        state.PauseTiming();
        runtime.reset();
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(objects);
    state.SetLabel("goal <= 120 ms");
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_GamePlayLoadToFirstFrame)->Unit(benchmark::kMillisecond);

// A frame of a running level with no physics system: the game's own per-frame work.
void BM_GamePlayFrameWithoutPhysics(benchmark::State& state) {
    quietLog();
    static std::once_flag once;
    std::call_once(once, [] { siren::registerAllTypes(); });
    siren::resetProcessState();
    siren::GameConstants::activeLevel = 6;
    const auto dir = scratchDir();
    siren::HeadlessPlatform platform;
    siren::PreferenceStore prefs(dir / "prefs.json");
    siren::World world;
    world.makeCurrent();
    world.setPlatform(&platform);
    world.setPrefs(&prefs);
    world.setAssetRoot(SIREN_ASSETS);
    if (!world.loadSceneNow("GamePlay")) {
        state.SkipWithError(world.lastLoadError().c_str());
        return;
    }
    for (int k = 0; k < 120; ++k) world.frame(siren::InputState{}, 1.0f / 60); // past the start steps
    // A million frames outlast any level's limit: keep the run going so every frame is a playing one.
    if (auto* timer = world.findObjectOfType<siren::Timer>()) timer->timeLeft = 1e9f;
    for (auto _ : state) world.frame(siren::InputState{}, 1.0f / 60);
    state.counters["objects"] = static_cast<double>(world.objectCount());
    state.SetLabel("goal <= 100 us");
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_GamePlayFrameWithoutPhysics)->Unit(benchmark::kMicrosecond);

} // namespace
