#include "app/desktop/DesktopSession.h"

#include <SDL.h>
#include <vector>

#include "app/ads/AdOverlayView.h"
#include "app/desktop/DesktopApp.h"
#include "app/desktop/DesktopWindow.h"
#include "app/render/Screenshot.h"
#include "app/ui/UiInteraction.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/SettingsService.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/GameRuntime.h"
#include "game/ads/AdServices.h"
#include "packages/adsdk/HouseAdNetwork.h"

namespace siren {

namespace {

using Clock = std::chrono::steady_clock;

bool actionPressedNow(const InputState& now, const InputState& before, Action a) {
    return now.down[size_t(a)] && !before.down[size_t(a)];
}

void saveScreenshotToDataDir(DesktopWindow& window, GameRuntime& runtime, const std::filesystem::path& dataDir) {
    LocalDateTime t = runtime.platform().localNow();
    std::filesystem::path file = screenshotPath(dataDir, t.year, t.month, t.day, t.hour, t.minute, t.second);
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    std::string error;
    if (window.readFrame(rgba, w, h) && writePng(file, w, h, rgba, error)) Log::info("screenshot saved: " + file.string());
    else Log::warning("screenshot not saved: " + (error.empty() ? file.string() + ": the frame could not be read" : error));
}

} // namespace

DesktopSession::DesktopSession(const DesktopOptions& options, DesktopWindow& window, GameRuntime& runtime,
                               const Settings* settings)
    : options_(options), window_(window), runtime_(runtime), settings_(settingsFilePath(options.configDir), &mixer_, &input_) {
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER); // no pads is fine
    input_.loadControllerDatabase(
        InputMapper::controllerDatabaseCandidates(resolveConfigDir(options.configDir), options.window.assetRoot));
    mixer_.open(runtime.soundsFolder());
    // The settings panel edits these live: volumes to the mixer, bindings to the input, fullscreen
    // to the window; it saves settings.json itself. Read once, so a bad file costs one warning.
    if (settings) settings_.use(*settings);
    else settings_.load();
    const DisplaySettings& display = settings_.settings().display;
    // --render-scale wins over the setting for this run (the setting is left as it is).
    if (options.autoRenderScale) window.setAutoRenderScale();
    else if (options.renderScale) window.setRenderScale(*options.renderScale);
    else if (display.autoRenderScale) window.setAutoRenderScale();
    else window.setRenderScale(display.renderScale);
    settings_.setFullscreenHandler([&window](bool on) { window.setFullscreen(on); });
    settings_.setOffersFullscreen(!window.phone()); // the phone's window keeps its shape
    runtime.world().addSystem<SettingsAccess>(&settings_);
    sceneSeen_ = runtime.world().activeSceneName();
    last_ = Clock::now();
}

DesktopSession::~DesktopSession() {
    if (auto* access = runtime_.world().system<SettingsAccess>()) access->setService(nullptr);
    mixer_.close();
}

bool DesktopSession::inBackground() const { return runtime_.inBackground(); }

int DesktopSession::targetFrameRate() const {
    if (held()) return 10; // a slow redraw is enough (none at all in the background)
    return runtime_.platform().targetFrameRate();
}

void DesktopSession::saveEverything() {
    PreferenceStore& prefs = runtime_.prefs();
    if (prefs.dirty() && !prefs.save()) Log::warning("preferences could not be saved");
    settings_.saveIfChanged();
}

void DesktopSession::holdTime() {
    last_ = Clock::now();
    steps_.reset();
}

void DesktopSession::enterBackground() {
    if (runtime_.inBackground() || runtime_.hasQuit()) return;
    input_.releaseAll();   // the key-up and finger-up events will not come
    window_.resetUi();     // held buttons let go
    mixer_.setSuspended(true);
    runtime_.enterBackground(); // the run pauses; the preferences are saved
    settings_.saveIfChanged();
    Log::info("app: in the background");
}

void DesktopSession::enterForeground() {
    if (!runtime_.inBackground()) return;
    minimised_ = false;
    runtime_.enterForeground(); // the pause's ad moment, owed since the app left
    mixer_.setSuspended(false);
    holdTime(); // the time away is not owed to the world
    Log::info("app: back in the foreground");
}

void DesktopSession::handle(const SDL_Event& e) {
    World& world = runtime_.world();
    window_.processEvent(e);
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT) pointerPressed_ = true;
        break;
    case SDL_FINGERDOWN: pointerPressed_ = true; break;
    case SDL_QUIT: runtime_.platform().requestQuit(); break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND: enterBackground(); return;
    case SDL_APP_DIDENTERFOREGROUND: enterForeground(); return;
    case SDL_APP_TERMINATING:
    case SDL_APP_LOWMEMORY:
        // The system is about to end the app (or will, to free memory): keep everything, and go.
        Log::info(e.type == SDL_APP_TERMINATING ? "app: ended by the system" : "app: the system is low on memory");
        saveEverything();
        runtime_.platform().requestQuit();
        return;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            focusLost_ = true;
            mixer_.setFocusMuted(true);
            input_.releaseAll();
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            focusLost_ = false;
            mixer_.setFocusMuted(false);
        } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
            if (!runtime_.inBackground()) minimised_ = true;
            enterBackground();
        } else if (minimised_ && (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_MAXIMIZED ||
                                  e.window.event == SDL_WINDOWEVENT_SHOWN)) {
            enterForeground();
        }
        break;
    case SDL_KEYDOWN:
        if (e.key.repeat) break;
        if (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)) {
            window_.toggleFullscreen();
            return; // not a confirm press
        }
        if (e.key.keysym.sym == SDLK_TAB) {
            window_.moveFocus(world, (e.key.keysym.mod & KMOD_SHIFT) ? FocusMove::Previous : FocusMove::Next);
            return;
        }
        if (window_.hasFocusedButton()) {
            SDL_Keycode k = e.key.keysym.sym;
            if (k == SDLK_UP || k == SDLK_DOWN || k == SDLK_LEFT || k == SDLK_RIGHT) {
                window_.moveFocus(world, k == SDLK_UP ? FocusMove::Up : k == SDLK_DOWN ? FocusMove::Down
                                         : k == SDLK_LEFT ? FocusMove::Left : FocusMove::Right);
                return;
            }
            if ((k == SDLK_RETURN || k == SDLK_KP_ENTER || k == SDLK_SPACE) && window_.activateFocus(world)) return;
        }
        // Space answers an open panel as Enter does (and still works the handbrake).
        if (e.key.keysym.sym == SDLK_SPACE && window_.modalPanelOpen(world)) spaceConfirm_ = true;
        break;
    case SDL_CONTROLLERBUTTONDOWN: {
        auto b = e.cbutton.button;
        if (b == SDL_CONTROLLER_BUTTON_DPAD_UP || b == SDL_CONTROLLER_BUTTON_DPAD_DOWN ||
            b == SDL_CONTROLLER_BUTTON_DPAD_LEFT || b == SDL_CONTROLLER_BUTTON_DPAD_RIGHT) {
            FocusMove m = b == SDL_CONTROLLER_BUTTON_DPAD_UP     ? FocusMove::Up
                          : b == SDL_CONTROLLER_BUTTON_DPAD_DOWN ? FocusMove::Down
                          : b == SDL_CONTROLLER_BUTTON_DPAD_LEFT ? FocusMove::Left
                                                                 : FocusMove::Right;
            window_.moveFocus(world, window_.hasFocusedButton() ? m : FocusMove::Next);
        } else if (b == SDL_CONTROLLER_BUTTON_A && window_.hasFocusedButton() && window_.activateFocus(world)) {
            return;
        }
        break;
    }
    default: break;
    }
    input_.handleEvent(e);
}

void DesktopSession::stepGame(const InputState& state, bool pointerPressed) {
    World& world = runtime_.world();
    auto now = Clock::now();
    const double dt = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    // A full-screen ad takes the pointers; the game's UI gets none under it.
    HouseAdNetwork* ads = AdServices::network();
    bool adOnTop = ads && adCoversScreen(*ads);
    // The on-screen driving controls follow what the player drives with (or the setting); a phone
    // has nothing else to drive with.
    drivingControls_.setMode(window_.phone() ? OnScreenControls::Always : settings_.onScreenControls());
    drivingControls_.update(state, pointerPressed && !adOnTop);
    window_.setDrivingControlsShown(drivingControls_.shown());
    window_.uiPointers(world, adOnTop ? std::vector<PointerSample>{} : pointerSamples(state));
    // Whole frames of 1/60 s, as many as are due: the same frames a headless run steps.
    for (int k = steps_.advance(dt); k > 0 && !runtime_.quitRequested() && !runtime_.inBackground(); --k) {
        InputState frameInput = state;
        if (confirmOwed_) frameInput.down[size_t(Action::Confirm)] = true;
        confirmOwed_ = false;
        runtime_.step(frameInput, float(FixedStepClock::kStep));
        if (world.activeSceneName() != sceneSeen_) {
            sceneSeen_ = world.activeSceneName();
            window_.resetUi();
        }
    }
}

void DesktopSession::frame() {
    pointerPressed_ = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    if (runtime_.inBackground() || runtime_.hasQuit()) return; // nothing is shown: nothing is drawn

    input_.setPointerTransform(PointerTransform::forWindow(window_.windowWidth(), window_.windowHeight()));
    const std::optional<int>& inset = settings_.settings().display.safeInset;
    window_.setPlayerSizes(settings_.accessibility(), inset ? std::optional<float>(float(*inset)) : std::nullopt);
    InputState state = input_.state();
    input_.nextFrame();
    // Space on a panel presses Confirm for one world frame (the next one that runs).
    if (spaceConfirm_) confirmOwed_ = true;
    spaceConfirm_ = false;
    if (actionPressedNow(state, previous_, Action::Fullscreen)) window_.toggleFullscreen();
    const bool screenshot = actionPressedNow(state, previous_, Action::Screenshot);
    previous_ = state;

    if (!focusLost_) stepGame(state, pointerPressed_);
    else holdTime();
    World& world = runtime_.world();
    mixer_.update(world);
    window_.applyOrientation(runtime_.platform().screenOrientation());
    window_.drawFrame(world);
    if (screenshot) saveScreenshotToDataDir(window_, runtime_, options_.dataDir);
    window_.present();
}

} // namespace siren
