// All sixteen missions played headless by the autopilot, each from the scene load to its
// completion panel, with the whole game running (city, physics, traffic, HUD). The counters give
// the game time played, how many times faster than real time it ran ("speedup"; the goal is 200 or
// more, on two cores: taskset -c 0,1), and where a frame's time goes: the fixed physics steps
// ("physics_us") and the whole game step ("frame_us"), per frame on average.
// SIREN_BENCH_ASSETS names another asset folder to play (a scene variant).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/automation/GameScriptHost.h"
#include "game/automation/ScriptedAutopilot.h"
#include "game/core/GameConstants.h"
#include "game/gameplay/GamePlayManager.h"

namespace siren {
namespace {

namespace fs = std::filesystem;

struct Played {
    double gameSeconds = 0;
    int completed = 0;
    double stepSeconds = 0; // in the game steps themselves (the scene loads between missions left out)
    uint64_t frames = 0;
};

Played playAll(GameScriptHost& host) {
    static const float limits[8] = {90, 90, 120, 120, 180, 330, 360, 390};
    Played out;
    InputState idle;
    for (int mode = 1; mode <= 2; ++mode) {
        for (int level = 1; level <= 8; ++level) {
            GameConstants::activeMode = mode;
            GameConstants::activeLevel = level;
            GameConstants::activeCharacter = 1;
            World& w = host.world();
            if (!w.loadSceneNow("GamePlay")) return out;
            scriptedAutopilotProvider(w)(true);
            Ref<GamePlayManager> gpm(w.findObjectOfType<GamePlayManager>());
            const int maxFrames = int(limits[level - 1] * 60);
            for (int f = 0; f < maxFrames; ++f) {
                const auto t0 = std::chrono::steady_clock::now();
                host.step(idle);
                out.stepSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
                ++out.frames;
                out.gameSeconds += 1.0 / 60;
                if (gpm && gpm->runEnd() != GamePlayManager::RunEnd::None) {
                    if (gpm->runEnd() == GamePlayManager::RunEnd::Completed) ++out.completed;
                    break;
                }
            }
        }
    }
    return out;
}

void BM_SixteenMissionsByAutopilot(benchmark::State& state) {
    LogCapture quiet; // the game's own log lines would swamp the report
    RuntimeOptions options;
    options.assetRoot = SIREN_ASSETS;
    options.soundsFolder = SIREN_SOUNDS;
    if (const char* other = std::getenv("SIREN_BENCH_ASSETS"); other && *other) options.assetRoot = other;
    options.dataDir = fs::temp_directory_path() / "siren-bench-missions";
    options.seed = 7;
    fs::remove_all(options.dataDir);
    GameScriptHost host(options);
    std::string error;
    if (!host.start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // The physics is the frame's fixed steps: from the start of the Fixed phase to that of Update.
    using Clock = std::chrono::steady_clock;
    Clock::time_point fixedStart;
    double physicsSeconds = 0;
    host.world().setPhaseObserver([&](FramePhase p) {
        if (p == FramePhase::Fixed) fixedStart = Clock::now();
        else if (p == FramePhase::Update) physicsSeconds += std::chrono::duration<double>(Clock::now() - fixedStart).count();
    });
    Played total;
    double realSeconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        Played p = playAll(host);
        realSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        total.gameSeconds += p.gameSeconds;
        total.completed += p.completed;
        total.stepSeconds += p.stepSeconds;
        total.frames += p.frames;
    }
    const double runs = double(state.iterations());
    state.counters["completed"] = total.completed / runs;
    state.counters["game_s"] = total.gameSeconds / runs;
    state.counters["speedup"] = realSeconds > 0 ? total.gameSeconds / realSeconds : 0;
    const double frames = double(std::max<uint64_t>(total.frames, 1));
    state.counters["physics_us"] = physicsSeconds / frames * 1e6;
    state.counters["frame_us"] = total.stepSeconds / frames * 1e6;
    state.SetLabel("goal speedup >= 200");
    host.world().setPhaseObserver({});
    if (total.completed != 16 * int(runs)) state.SkipWithError("not every mission was completed");
}
BENCHMARK(BM_SixteenMissionsByAutopilot)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(1);

} // namespace
} // namespace siren
