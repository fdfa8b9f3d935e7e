// One desktop frame of the gameplay scene at 1280x720 (world step, 3D, UI), drawn with SDL's
// offscreen driver on whatever GL is there (llvmpipe here). The frame is waited for through a
// one-pixel read, so the figure is the real cost and not just the time to queue the commands.
// The argument is the 3D view's render scale in percent (the UI stays at full resolution).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "app/desktop/DesktopWindow.h"
#include "engine/platform/HeadlessPlatform.h"
#include "game/GameRuntime.h"

namespace {

void BM_GamePlayFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    siren::DesktopWindow window;
    siren::WindowOptions o;
    o.vsync = false;
    o.assetRoot = SIREN_ASSETS;
    std::string error;
    if (!window.open(o, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    siren::HeadlessPlatform platform;
    siren::RuntimeOptions ro;
    ro.assetRoot = SIREN_ASSETS;
    ro.soundsFolder = SIREN_SOUNDS;
    ro.dataDir = std::filesystem::temp_directory_path() / "siren-bench-render";
    ro.firstScene = "GamePlay";
    siren::GameRuntime runtime(platform, ro);
    if (!runtime.start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    window.setRenderScale(float(state.range(0)) / 100.0f);
    std::vector<uint8_t> px;
    for (int i = 0; i < 30; ++i) { // meshes uploaded, caches warm
        runtime.step(siren::InputState{}, 1.0f / 60);
        window.drawFrame(runtime.world());
        window.present();
    }
    for (auto _ : state) {
        runtime.step(siren::InputState{}, 1.0f / 60);
        window.drawFrame(runtime.world());
        window.renderer().readPixels(1, 1, px);
        window.present();
    }
    state.counters["drawn_parts"] = window.renderer().stats().parts;
    state.counters["culled_objects"] = window.renderer().stats().culled;
    state.counters["triangles"] = double(window.renderer().stats().triangles);
    runtime.quit();
}
BENCHMARK(BM_GamePlayFrame)->Arg(100)->Arg(75)->Arg(50)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace
