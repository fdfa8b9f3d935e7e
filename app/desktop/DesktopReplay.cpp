#include "app/desktop/DesktopReplay.h"

#include <SDL.h>

#include <chrono>
#include <iostream>

#include "app/audio/Mixer.h"
#include "app/desktop/DesktopWindow.h"
#include "app/desktop/FixedStepClock.h"
#include "app/ui/DrivingControlsVisibility.h"
#include "engine/automation/ScriptHostLayer.h"
#include "engine/core/World.h"
#include "engine/platform/StderrLogSink.h"
#include "game/automation/GameScriptHost.h"
#include "game/replay/ReplayPlayer.h"
#include "game/replay/ReplayRun.h"

namespace siren {

int runDesktopReplay(const CommandLine& o, const RuntimeOptions& program, std::shared_ptr<const Replay> replay,
                     ScriptHostLayer* layer) {
    StderrLogSink stderrLog;
    ScratchFolder scratch;
    if (!scratch.ok()) {
        std::cerr << "siren-city: cannot make a scratch folder for the replay under the temporary folder\n";
        return 1;
    }
    WindowOptions wo;
    wo.width = o.width;
    wo.height = o.height;
    wo.fullscreen = o.fullscreen;
    wo.vsync = o.vsync;
    wo.assetRoot = program.assetRoot;
    wo.title = "Siren City (replay)";
    DesktopWindow window;
    std::string error;
    if (!window.open(wo, error)) {
        std::cerr << "siren-city: " << error << "\n";
        return 1;
    }
    GameScriptHost inner(replayRuntimeOptions(program, replay, scratch.path()));
    ScriptHost* host = &inner;
    if (layer && !(host = layer->wrap(inner, error))) {
        std::cerr << "siren-city: " << error << "\n";
        return 1;
    }
    if (!inner.start(error)) {
        std::cerr << "siren-city: the replay cannot start: " << error << "\n";
        return 1;
    }
    Mixer mixer;
    mixer.open(inner.runtime().soundsFolder());
    ReplayPlayer player(replay, *host);
    std::cout << describeReplay(*replay) << std::endl;

    using Clock = std::chrono::steady_clock;
    FixedStepClock steps;
    DrivingControlsVisibility drivingControls;
    bool paused = false, stopped = false, drawn = true;
    int result = 0;
    auto last = Clock::now();
    while (!player.finished() && !stopped) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            window.processEvent(e);
            if (e.type == SDL_QUIT) stopped = true;
            if (e.type == SDL_KEYDOWN && !e.key.repeat) {
                if (e.key.keysym.sym == SDLK_ESCAPE) stopped = true;
                if (e.key.keysym.sym == SDLK_SPACE) paused = !paused;
            }
        }
        auto now = Clock::now();
        const double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        if (paused) steps.reset();
        for (int k = paused ? 0 : steps.advance(dt); k > 0 && !player.finished() && !stopped; --k) {
            // The last frame loads the next scene: the picture of the run is the one before it.
            if (player.lastFrameLoadsAScene()) drawn = false;
            if (!player.stepFrame(error)) {
                std::cout << "replay: " << error << std::endl;
                result = 1;
                stopped = true;
            }
        }
        if (!drawn) break;
        World& world = inner.world();
        drivingControls.update(player.input(), false);
        window.setDrivingControlsShown(drivingControls.shown());
        mixer.update(world);
        window.drawFrame(world);
        window.present();
    }
    if (result == 0 && player.finished()) {
        bool same = false;
        std::cout << replayVerdict(*replay, player.outcome(), same) << std::endl;
        result = same ? 0 : 1;
    } else if (result == 0) {
        std::cout << "replay: stopped at frame " << player.nextFrame() - 1 << " of " << replay->outcome.frames
                  << std::endl;
    }
    mixer.close();
    host->quit();
    if (layer && !layer->finish(error)) {
        std::cerr << "siren-city: " << error << "\n";
        if (result == 0) result = 1;
    }
    window.close();
    return result;
}

} // namespace siren
