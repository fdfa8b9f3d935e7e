// All sixteen missions played headless by the autopilot, each from the scene load to its
// completion panel, with the whole game running (city, physics, traffic, HUD). The counters give
// the game time played and how many times faster than real time it ran ("speedup"); the goal is
// 100 or more. SIREN_BENCH_ASSETS names another asset folder to play (a scene variant).
#include <benchmark/benchmark.h>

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
                host.step(idle);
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
    Played total;
    double realSeconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        Played p = playAll(host);
        realSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        total.gameSeconds += p.gameSeconds;
        total.completed += p.completed;
    }
    const double runs = double(state.iterations());
    state.counters["completed"] = total.completed / runs;
    state.counters["game_s"] = total.gameSeconds / runs;
    state.counters["speedup"] = realSeconds > 0 ? total.gameSeconds / realSeconds : 0;
    state.SetLabel("goal speedup >= 100");
    if (total.completed != 16 * int(runs)) state.SkipWithError("not every mission was completed");
}
BENCHMARK(BM_SixteenMissionsByAutopilot)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(1);

} // namespace
} // namespace siren
