/*
 * Turns the parsed command line into window and run options, then picks one of three modes: a
 * drawn script, the benchmark or normal play. A script takes precedence over the benchmark.
 */
#include "app/desktop/DesktopMain.h"

#include "app/desktop/DesktopApp.h"
#include "app/desktop/GameplayBenchmark.h"
#include "app/desktop/RunRenderedScript.h"
#include "app/platform/DesktopPlatform.h"

namespace siren {

int runDesktopProgram(const CommandLine& o, const RuntimeOptions& ro, ScriptHostLayer* scriptLayer) {
    DesktopOptions d;
    d.window.width = o.width;
    d.window.height = o.height;
    d.window.fullscreen = o.fullscreen;
    d.window.vsync = o.vsync;
    d.window.assetRoot = ro.assetRoot;
    d.window.gles = o.gles;
    d.window.phone = o.phone;
    d.window.fitWithinSize = o.sizeGiven;
    d.dataDir = ro.dataDir;
    d.renderScale = o.renderScale;
    d.autoRenderScale = o.autoRenderScale;
    if (o.script) return runRenderedScript(*o.script, ro, d.window, scriptLayer);

    // Created only past the script branch, which uses neither. The platform is declared first so
    // that it outlives the runtime using it; the runtime is started later, inside the chosen mode.
    DesktopPlatform platform;
    GameRuntime runtime(platform, ro);
    if (o.benchmark) return runBenchmark(d, runtime, setUpGameplayBenchmark, 60, GameplayBenchmarkPlayer());
    return runDesktop(d, runtime);
}

} // namespace siren
