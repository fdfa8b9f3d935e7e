#include "app/desktop/DesktopApp.h"

#include <SDL.h>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "app/audio/Mixer.h"
#include "app/desktop/FixedStepClock.h"
#include "app/desktop/FrameStats.h"
#include "app/ads/AdOverlayView.h"
#include "app/input/InputMapper.h"
#include "app/ui/DrivingControlsVisibility.h"
#include "app/settings/DesktopSettings.h"
#include "engine/platform/SettingsService.h"
#include "game/ads/AdServices.h"
#include "packages/adsdk/HouseAdNetwork.h"
#include "app/render/GlApi.h"
#include "app/render/Screenshot.h"
#include "app/settings/Settings.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/DataDir.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/GameRuntime.h"

namespace siren {

namespace {

using Clock = std::chrono::steady_clock;

bool edge(const InputState& now, const InputState& before, Action a) {
    return now.down[size_t(a)] && !before.down[size_t(a)];
}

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

void takeScreenshot(DesktopWindow& window, GameRuntime& runtime, const std::filesystem::path& dataDir) {
    LocalDateTime t = runtime.platform().localNow();
    std::filesystem::path file = screenshotPath(dataDir, t.year, t.month, t.day, t.hour, t.minute, t.second);
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    std::string error;
    if (window.readFrame(rgba, w, h) && writePng(file, w, h, rgba, error)) Log::info("screenshot saved: " + file.string());
    else Log::warning("screenshot not saved: " + (error.empty() ? file.string() + ": the frame could not be read" : error));
}

} // namespace

int runDesktop(const DesktopOptions& options, GameRuntime& runtime) {
    DesktopWindow window;
    if (!openAndStart(options, window, runtime, options.window.vsync)) return 1;
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER); // no pads is fine

    std::filesystem::path configDir = resolveConfigDir(options.configDir);
    InputMapper input;
    input.loadControllerDatabase(InputMapper::controllerDatabaseCandidates(configDir, options.window.assetRoot));
    Mixer mixer;
    mixer.open(runtime.soundsFolder());
    // The settings panel edits these live: volumes to the mixer, bindings to the input, fullscreen
    // to the window; it saves settings.json itself. Read once, so a bad file costs one warning.
    DesktopSettings liveSettings(settingsFilePath(options.configDir), &mixer, &input);
    liveSettings.load();
    const DisplaySettings& display = liveSettings.settings().display;
    // --render-scale wins over the setting for this run (the setting is left as it is).
    if (options.autoRenderScale) window.setAutoRenderScale();
    else if (options.renderScale) window.setRenderScale(*options.renderScale);
    else if (display.autoRenderScale) window.setAutoRenderScale();
    else window.setRenderScale(display.renderScale);
    liveSettings.setFullscreenHandler([&window](bool on) { window.setFullscreen(on); });

    World& world = runtime.world();
    world.addSystem<SettingsAccess>(&liveSettings);
    InputState previous{};
    bool paused = false;
    bool spaceConfirm = false, confirmOwed = false;
    FixedStepClock steps;
    DrivingControlsVisibility drivingControls;
    std::string sceneSeen = world.activeSceneName();
    auto last = Clock::now();
    while (!runtime.quitRequested()) {
        auto frameStart = Clock::now();
        bool pointerPressed = false;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            window.processEvent(e);
            switch (e.type) {
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT) pointerPressed = true;
                break;
            case SDL_FINGERDOWN: pointerPressed = true; break;
            case SDL_QUIT: runtime.platform().requestQuit(); break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    paused = true;
                    mixer.setFocusMuted(true);
                    input.releaseAll();
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    paused = false;
                    mixer.setFocusMuted(false);
                }
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                if (runtime.prefs().dirty()) runtime.prefs().save();
                break;
            case SDL_KEYDOWN:
                if (e.key.repeat) break;
                if (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)) {
                    window.toggleFullscreen();
                    continue; // not a confirm press
                }
                if (e.key.keysym.sym == SDLK_TAB) {
                    window.moveFocus(world, (e.key.keysym.mod & KMOD_SHIFT) ? FocusMove::Previous : FocusMove::Next);
                    continue;
                }
                if (window.hasFocusedButton()) {
                    SDL_Keycode k = e.key.keysym.sym;
                    if (k == SDLK_UP || k == SDLK_DOWN || k == SDLK_LEFT || k == SDLK_RIGHT) {
                        window.moveFocus(world, k == SDLK_UP ? FocusMove::Up : k == SDLK_DOWN ? FocusMove::Down
                                                : k == SDLK_LEFT ? FocusMove::Left : FocusMove::Right);
                        continue;
                    }
                    if ((k == SDLK_RETURN || k == SDLK_KP_ENTER || k == SDLK_SPACE) && window.activateFocus(world))
                        continue;
                }
                // Space answers an open panel as Enter does (and still works the handbrake).
                if (e.key.keysym.sym == SDLK_SPACE && window.modalPanelOpen(world)) spaceConfirm = true;
                break;
            case SDL_CONTROLLERBUTTONDOWN: {
                auto b = e.cbutton.button;
                if (b == SDL_CONTROLLER_BUTTON_DPAD_UP || b == SDL_CONTROLLER_BUTTON_DPAD_DOWN ||
                    b == SDL_CONTROLLER_BUTTON_DPAD_LEFT || b == SDL_CONTROLLER_BUTTON_DPAD_RIGHT) {
                    FocusMove m = b == SDL_CONTROLLER_BUTTON_DPAD_UP     ? FocusMove::Up
                                  : b == SDL_CONTROLLER_BUTTON_DPAD_DOWN ? FocusMove::Down
                                  : b == SDL_CONTROLLER_BUTTON_DPAD_LEFT ? FocusMove::Left
                                                                         : FocusMove::Right;
                    window.moveFocus(world, window.hasFocusedButton() ? m : FocusMove::Next);
                } else if (b == SDL_CONTROLLER_BUTTON_A && window.hasFocusedButton() && window.activateFocus(world)) {
                    continue;
                }
                break;
            }
            default: break;
            }
            input.handleEvent(e);
        }
        input.setPointerTransform(PointerTransform::forWindow(window.windowWidth(), window.windowHeight()));
        InputState state = input.state();
        // Space on a panel presses Confirm for one world frame (the next one that runs).
        if (spaceConfirm) confirmOwed = true;
        spaceConfirm = false;
        if (edge(state, previous, Action::Fullscreen)) window.toggleFullscreen();
        bool screenshot = edge(state, previous, Action::Screenshot);
        previous = state;

        auto now = Clock::now();
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        if (paused) steps.reset();
        if (!paused) {
            // A full-screen ad takes the clicks; the game's UI gets none under it.
            HouseAdNetwork* ads = AdServices::network();
            bool adOnTop = ads && adCoversScreen(*ads);
            // The on-screen driving controls follow what the player drives with (or the setting).
            drivingControls.setMode(liveSettings.onScreenControls());
            drivingControls.update(state, pointerPressed && !adOnTop);
            window.setDrivingControlsShown(drivingControls.shown());
            window.uiPointer(world, state.pointer, state.pointerDown && !adOnTop);
            // Whole frames of 1/60 s, as many as are due: the same frames a headless run steps.
            for (int k = steps.advance(dt); k > 0 && !runtime.quitRequested(); --k) {
                InputState frameInput = state;
                if (confirmOwed) frameInput.down[size_t(Action::Confirm)] = true;
                confirmOwed = false;
                runtime.step(frameInput, float(FixedStepClock::kStep));
                if (world.activeSceneName() != sceneSeen) {
                    sceneSeen = world.activeSceneName();
                    window.resetUi();
                }
            }
        }
        mixer.update(world);
        window.applyOrientation(runtime.platform().screenOrientation());
        window.drawFrame(world);
        if (screenshot) takeScreenshot(window, runtime, options.dataDir);
        window.present();

        // Paused: a slow redraw is enough. Otherwise honour the game's frame-rate request where
        // the display's refresh does not already hold it there.
        int target = paused ? 10 : runtime.platform().targetFrameRate();
        int refresh = window.refreshRate();
        if (target > 0 && !(window.vsync() && refresh > 0 && target >= refresh))
            std::this_thread::sleep_until(frameStart + std::chrono::microseconds(1000000 / target));
    }
    runtime.quit();
    if (auto* access = world.system<SettingsAccess>()) access->setService(nullptr);
    mixer.close();
    window.close();
    return 0;
}

int runBenchmark(const DesktopOptions& options, GameRuntime& runtime, const BenchmarkSetup& setup, double gameSeconds,
                 const BenchmarkPlayer& player) {
    DesktopWindow window;
    if (!openAndStart(options, window, runtime, false)) return 1;
    std::string error;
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
    gl.Finish();
    BenchmarkDetails details;
    details.loadMs = std::chrono::duration<double, std::milli>(Clock::now() - loadStart).count();
    window.present();

    const int frames = int(gameSeconds * 60 + 0.5);
    const int warmup = 30; // first frames build meshes and fill caches
    std::vector<double> ms, stepMs, viewMs, uiMs, swapMs, draws, triangles, chunkTriangles, chunks, blobs;
    ms.reserve(size_t(frames));
    auto since = [](Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); };
    for (int i = 0; i < warmup + frames && !runtime.quitRequested(); ++i) {
        auto t0 = Clock::now();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            window.processEvent(e);
            if (e.type == SDL_QUIT) runtime.platform().requestQuit();
        }
        if (player) player(runtime);
        auto step = Clock::now();
        runtime.step(InputState{}, 1.0f / 60.0f);
        double stepped = since(step);
        window.drawFrame(world);
        auto swap = Clock::now();
        window.present();
        if (i < warmup) continue;
        ms.push_back(since(t0));
        stepMs.push_back(stepped);
        viewMs.push_back(window.lastFrameCost().viewMs);
        uiMs.push_back(window.lastFrameCost().uiMs);
        swapMs.push_back(since(swap));
        const RenderStats& rs = window.renderer().stats();
        draws.push_back(rs.draws);
        triangles.push_back(double(rs.triangles + rs.chunkTriangles));
        chunkTriangles.push_back(double(rs.chunkTriangles));
        chunks.push_back(rs.chunks);
        blobs.push_back(rs.blobShadows);
    }
    FrameStats s = computeFrameStats(ms);
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window.sdlWindow(), &w, &h);
    std::fputs(formatFrameStats(s, w, h).c_str(), stdout);
    std::printf("render scale: %s, %.2f at the end\n", window.renderScale().automatic() ? "auto" : "fixed",
                double(window.renderScale().scale()));
    details.draws = medianOf(draws);
    details.triangles = medianOf(triangles);
    details.chunkTriangles = medianOf(chunkTriangles);
    details.chunks = medianOf(chunks);
    details.blobShadows = medianOf(blobs);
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
