/*
 * Two ways to run the game in a window, sharing one start-up helper. Normal play hands each frame
 * to a DesktopSession and only paces the loop around it, while the benchmark does without a
 * session and drives the runtime and window itself, one fixed step per drawn frame, timing each
 * stage. In both, the window opens before the runtime starts, and on a normal end the runtime
 * quits before the window closes.
 */
#include "app/desktop/DesktopApp.h"

#include <SDL.h>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "app/desktop/DesktopSession.h"
#include "app/desktop/FrameStats.h"
#include "app/render/GlApi.h"
#include "app/settings/Settings.h"
#include "engine/core/World.h"
#include "game/GameRuntime.h"

namespace siren {

namespace {

using Clock = std::chrono::steady_clock;

// `vsync` replaces the value in `options`, which lets the benchmark switch it off without touching
// the caller's options. Either failure is reported here, so callers only return their exit code.
bool openAndStart(const DesktopOptions& options, DesktopWindow& window, GameRuntime& runtime, bool vsync) {
    WindowOptions wo = options.window;
    wo.vsync = vsync;
    std::string error;
    if (!window.open(wo, error)) {
        std::fprintf(stderr, "siren-city: %s\n", error.c_str());
        return false;
    }
    if (!runtime.start(error)) {
        std::fprintf(stderr, "siren-city: cannot start: %s\n", error.c_str());
        return false;
    }
    return true;
}

} // namespace

int runDesktop(const DesktopOptions& options, GameRuntime& runtime) {
    // Read once, before the window: the settings choose its graphics API.
    const Settings settings = readSettings(settingsFilePath(options.configDir)).settings;
    // The copy serves only to open the window; the session below keeps the caller's options. GLES
    // is used when either the command line or the settings ask for it, so neither can switch off
    // the other's request.
    DesktopOptions opened = options;
    opened.window.gles = options.window.gles || settings.display.gles;
    DesktopWindow window;
    if (!openAndStart(opened, window, runtime, options.window.vsync)) return 1;
    {
        // The block bounds the session's life: its destructor detaches the settings service from
        // the runtime's world and closes the mixer, which happens after runtime.quit() but before
        // window.close().
        DesktopSession session(options, window, runtime, &settings);
        while (!runtime.quitRequested()) {
            auto frameStart = Clock::now();
            session.frame();
            if (session.inBackground()) {
                // Passing no event leaves the one that arrives in the queue, for session.frame()
                // to poll. The timeout also lets the loop look at quitRequested() about ten times
                // a second.
                SDL_WaitEventTimeout(nullptr, 100); // hidden: wake for the event that brings it back
                continue;
            }
            // Honour the game's frame-rate request where the display's refresh does not already
            // hold it there.
            int target = session.targetFrameRate();
            int refresh = window.refreshRate();
            // With vsync on a 60 Hz display, a target of 60 needs no sleep, but 30 does. A refresh
            // rate of 0 or less cannot be relied on, so the loop then sleeps. Waiting from the
            // frame's start counts the work already done: at 30 the next frame begins 33333
            // microseconds after this one did, or at once if this one took longer.
            if (target > 0 && !(window.vsync() && refresh > 0 && target >= refresh))
                std::this_thread::sleep_until(frameStart + std::chrono::microseconds(1000000 / target));
        }
        runtime.quit();
    }
    window.close();
    return 0;
}

int runBenchmark(const DesktopOptions& options, GameRuntime& runtime, const BenchmarkSetup& setup, double gameSeconds,
                 const BenchmarkPlayer& player) {
    DesktopWindow window;
    if (!openAndStart(options, window, runtime, false)) return 1;
    std::string error;
    // Taken after the runtime has started, so the load time covers `setup` and the first drawing
    // but not the start itself.
    auto loadStart = Clock::now();
    if (setup && !setup(runtime, error)) {
        std::fprintf(stderr, "siren-city: benchmark cannot start: %s\n", error.c_str());
        return 1;
    }
    // Played as a player gets it by default: the render scale follows the frame times.
    if (options.renderScale && !options.autoRenderScale) window.setRenderScale(*options.renderScale);
    else window.setAutoRenderScale();
    World& world = runtime.world();
    // The scene to its first drawn frame: every model and texture it shows is loaded by then.
    window.drawFrame(world, true);
    // Drawing calls may return before the GPU has done the work; waiting here puts that work into
    // the load time. The swap comes after the reading and is left out.
    gl.Finish();
    BenchmarkDetails details;
    details.loadMs = std::chrono::duration<double, std::milli>(Clock::now() - loadStart).count();
    window.present();

    // Rounded to the nearest frame: 60 s gives 3600, run after the 30 warm-up frames.
    const int frames = int(gameSeconds * 60 + 0.5);
    const int warmup = 30; // first frames build meshes and fill caches
    std::vector<double> ms, stepMs, viewMs, uiMs, swapMs, draws, triangles, chunkTriangles, chunks, blobs;
    ms.reserve(size_t(frames));
    auto since = [](Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); };
    for (int i = 0; i < warmup + frames && !runtime.quitRequested(); ++i) {
        // The frame time starts before the events and the player's turn, neither of which has a
        // stage of its own, so the stage times need not add up to it.
        auto t0 = Clock::now();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            window.processEvent(e);
            if (e.type == SDL_QUIT) runtime.platform().requestQuit();
        }
        if (player) player(runtime);
        auto step = Clock::now();
        // The input is empty and the step fixed, so game time advances by 1/60 s however long the
        // frame took to draw.
        runtime.step(InputState{}, 1.0f / 60.0f);
        double stepped = since(step);
        window.drawFrame(world);
        auto swap = Clock::now();
        window.present();
        // Warm-up frames are played and drawn in full; only their figures are dropped.
        if (i < warmup) continue;
        ms.push_back(since(t0));
        stepMs.push_back(stepped);
        viewMs.push_back(window.lastFrameCost().viewMs);
        uiMs.push_back(window.lastFrameCost().uiMs);
        swapMs.push_back(since(swap));
        const RenderStats& rs = window.renderer().stats();
        draws.push_back(rs.draws);
        // The total includes the chunk triangles, which are also listed separately below.
        triangles.push_back(double(rs.triangles + rs.chunkTriangles));
        chunkTriangles.push_back(double(rs.chunkTriangles));
        chunks.push_back(rs.chunks);
        blobs.push_back(rs.blobShadows);
    }
    FrameStats s = computeFrameStats(ms);
    int w = 0, h = 0;
    // Asks for the size in pixels, which on a high-density display can be larger than the window's
    // size.
    SDL_GL_GetDrawableSize(window.sdlWindow(), &w, &h);
    std::fputs(formatFrameStats(s, w, h).c_str(), stdout);
    std::printf("render scale: %s, %.2f at the end\n", window.renderScale().automatic() ? "auto" : "fixed",
                double(window.renderScale().scale()));
    details.draws = medianOf(draws);
    details.triangles = medianOf(triangles);
    details.chunkTriangles = medianOf(chunkTriangles);
    details.chunks = medianOf(chunks);
    details.blobShadows = medianOf(blobs);
    // Read once, from the state after the last frame, unlike the medians around it.
    details.textureMegabytes = window.renderer().stats().textureMegabytes;
    details.stepMs = medianOf(stepMs);
    details.viewMs = medianOf(viewMs);
    details.uiMs = medianOf(uiMs);
    details.swapMs = medianOf(swapMs);
    residentMemory(details.residentMegabytes, details.peakMegabytes);
    std::fputs(formatBenchmarkDetails(details).c_str(), stdout);
    std::fflush(stdout);
    runtime.quit();
    window.close();
    return 0;
}

} // namespace siren
