// All sixteen missions played headless by the autopilot, each from the scene load to its
// completion panel, with the whole game running (city, physics, traffic, HUD). The counters give
// the game time played and how many times faster than real time it ran ("speedup"); the goal is
// 100 or more.
//
// Plays the shipped gameplay scene when it carries the mission templates, else the copy in
// tests/data/scenes/MissionsTest.json built from the same templates.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/SceneData.h"
#include "engine/scene/SceneLoader.h"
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

// Loads the gameplay scene for the mode and level set in GameConstants.
bool loadMissionScene(World& w, const std::shared_ptr<SceneData>& copy) {
    if (!copy) return w.loadSceneNow("GamePlay");
    return w.loadSceneFromData(*copy);
}

Played playAll(GameScriptHost& host, const std::shared_ptr<SceneData>& copy) {
    static const float limits[8] = {90, 90, 120, 120, 180, 330, 360, 390};
    Played out;
    InputState idle;
    for (int mode = 1; mode <= 2; ++mode) {
        for (int level = 1; level <= 8; ++level) {
            GameConstants::activeMode = mode;
            GameConstants::activeLevel = level;
            GameConstants::activeCharacter = 1;
            World& w = host.world();
            if (!loadMissionScene(w, copy)) return out;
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
    options.dataDir = fs::temp_directory_path() / "siren-bench-missions";
    options.seed = 7;
    fs::remove_all(options.dataDir);
    GameScriptHost host(options);
    std::string error;
    if (!host.start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::shared_ptr<SceneData> copy;
    if (!host.world().loadSceneNow("GamePlay") || !host.world().find("Levels/MissionP1")) {
        std::string text;
        fs::path file = fs::path(SIREN_ASSETS) / ".." / "tests" / "data" / "scenes" / "MissionsTest.json";
        if (!readAssetFile(file, text, error) ||
            !(copy = parseSceneText(text, "tests/data/scenes/MissionsTest.json", SIREN_ASSETS, false, error))) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    Played total;
    double realSeconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        Played p = playAll(host, copy);
        realSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        total.gameSeconds += p.gameSeconds;
        total.completed += p.completed;
    }
    const double runs = double(state.iterations());
    state.counters["completed"] = total.completed / runs;
    state.counters["game_s"] = total.gameSeconds / runs;
    state.counters["speedup"] = realSeconds > 0 ? total.gameSeconds / realSeconds : 0;
    if (total.completed != 16 * int(runs)) state.SkipWithError("not every mission was completed");
}
BENCHMARK(BM_SixteenMissionsByAutopilot)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
} // namespace siren
