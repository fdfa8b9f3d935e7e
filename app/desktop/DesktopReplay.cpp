/*
 * Plays a recorded run in a window and turns its outcome into an exit code. Real time is converted
 * into whole world frames, the ReplayPlayer steps them through the script host, and the window and
 * mixer then show the resulting world. The window's events only pause or stop the playback; the
 * driving input comes from the recording. Set-up goes window, host, mixer, player, and the mixer
 * closes before the host quits and the window closes.
 */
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
#include "engine/platform/Accessibility.h"
#include "engine/platform/StderrLogSink.h"
#include "game/automation/GameScriptHost.h"
#include "game/automation/RunGameScript.h"
#include "game/replay/ReplayPlayer.h"
#include "game/replay/ReplayRun.h"

namespace siren {

namespace {

// The replay at its own pace, drawn; its report on stdout.
int playInWindow(ReplayPlayer& player, DesktopWindow& window, Mixer& mixer, World& world) {
    const Replay& replay = player.replay();
    std::cout << describeReplay(replay) << std::endl;
    using ReplayClock = std::chrono::steady_clock;
    FixedStepClock steps;
    DrivingControlsVisibility drivingControls;
    bool paused = false, stopped = false, drawn = true;
    std::string error;
    auto last = ReplayClock::now();
    // Each turn polls events, steps the frames that are due (none, one or several) and then draws
    // once, so the display's rate does not change how the run plays out.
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
        auto now = ReplayClock::now();
        const double dt = std::chrono::duration<double>(now - last).count();
        // Moved on even while paused, so the time spent in a pause is not part of the first `dt`
        // after it. The reset below likewise drops what the step clock had gathered.
        last = now;
        if (paused) steps.reset();
        for (int k = paused ? 0 : steps.advance(dt); k > 0 && !player.finished() && !stopped; --k) {
            // The last frame loads the next scene: the picture of the run is the one before it.
            if (player.lastFrameLoadsAScene()) drawn = false;
            if (!player.stepFrame(error)) {
                std::cout << "replay: " << error << std::endl;
                // Returning from here is enough: the caller still closes the mixer, quits the host
                // and closes the window.
                return 1;
            }
        }
        // Leaving before drawFrame() keeps the last presented picture, not the newly loaded scene,
        // in the window.
        if (!drawn) break;
        // As the run was seen: the player's sizes (the replay sets its settings), a phone's controls.
        window.setPlayerSizes(accessibility(world));
        if (window.phone()) drivingControls.setMode(OnScreenControls::Always);
        // The on-screen controls follow the recorded input; `false` says that no pointer was
        // pressed, since clicks in this window do not drive.
        drivingControls.update(player.input(), false);
        window.setDrivingControlsShown(drivingControls.shown());
        mixer.update(world);
        window.drawFrame(world);
        window.present();
    }
    // A run stopped early has no final outcome to compare, so it gets no verdict and does not
    // count as a failure.
    if (!player.finished()) {
        std::cout << "replay: stopped at frame " << player.nextFrame() - 1 << " of " << replay.outcome.frames
                  << std::endl;
        return 0;
    }
    // Filled in by replayVerdict() along with the text it returns, so it must be read only after
    // that call.
    bool same = false;
    std::cout << replayVerdict(replay, player.outcome(), same) << std::endl;
    return same ? 0 : 1;
}

} // namespace

int runDesktopReplay(const CommandLine& o, const RuntimeOptions& program, std::shared_ptr<const Replay> replay,
                     ScriptHostLayer* layer) {
    StderrLogSink stderrLog;
    // Declared before the host that is given its path, so it is destroyed after that host.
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
    wo.gles = o.gles;
    wo.phone = o.phone;
    wo.fitWithinSize = o.sizeGiven;
    wo.assetRoot = program.assetRoot;
    wo.title = "Siren City (replay)";
    DesktopWindow window;
    std::string error;
    // Opened before the host is created, so a missing display ends the run before the game starts.
    if (!window.open(wo, error)) {
        std::cerr << "siren-city: " << error << "\n";
        return 1;
    }
    GameScriptHost inner(replayRuntimeOptions(program, replay, scratch.path()));
    // Starting, the sounds folder and the world go through `inner`, while stepping and quitting go
    // through `host`, so that a layer around it receives those calls. A failed start returns
    // through here too and still reaches window.close().
    const int result = runWithLayer(inner, layer, [&](ScriptHost& host) {
        if (!inner.start(error)) {
            std::cerr << "siren-city: the replay cannot start: " << error << "\n";
            return 1;
        }
        Mixer mixer;
        mixer.open(inner.runtime().soundsFolder());
        ReplayPlayer player(replay, host);
        const int played = playInWindow(player, window, mixer, inner.world());
        mixer.close();
        host.quit();
        return played;
    });
    window.close();
    return result;
}

} // namespace siren
