#pragma once
// The game in its window, one frame at a time: SDL's events (devices, the window, the app's life)
// -> InputState -> UI -> the game's step (the world frames of 1/60 s that are due, see
// FixedStepClock) -> sound -> drawing. runDesktop loops over frame(); tests
// push SDL events (SDL_PushEvent) and call frame() themselves.
//
// The app's life:
// - Going to the background (SDL_APP_WILLENTERBACKGROUND or DIDENTERBACKGROUND on a phone, the
//   window minimised on the desktop): a run in progress pauses as the pause button would (its ad
//   moment waits for the player's return), the sound stops, the preferences and settings are saved,
//   and no frame runs or is drawn until the app is back.
// - Back (SDL_APP_DIDENTERFOREGROUND, the window restored): the pause panel is up, the music plays on.
// - SDL_APP_TERMINATING and SDL_APP_LOWMEMORY: everything is saved and the game quits cleanly.
// - Losing the window's focus only holds the game (not stepped, time scale untouched) and mutes it.
#include <chrono>
#include <string>

#include "app/audio/Mixer.h"
#include "app/desktop/FixedStepClock.h"
#include "app/input/InputMapper.h"
#include "app/settings/DesktopSettings.h"
#include "app/ui/DrivingControlsVisibility.h"
#include "engine/core/Input.h"

union SDL_Event;

namespace siren {

class DesktopWindow;
class GameRuntime;
struct DesktopOptions;

class DesktopSession {
public:
    // `window` open and `runtime` started. Applies `settings` (as read from the settings file);
    // without them, reads the file.
    DesktopSession(const DesktopOptions& options, DesktopWindow& window, GameRuntime& runtime,
                   const Settings* settings = nullptr);
    ~DesktopSession();
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    // Every waiting event, then (unless held) the game's step, the sound and the drawing.
    void frame();
    // Frames a second the loop should keep to: 0 for as fast as the display allows.
    int targetFrameRate() const;
    bool inBackground() const;
    // Not stepped: in the background or without the window's focus.
    bool held() const { return focusLost_ || inBackground(); }

    Mixer& mixer() { return mixer_; }
    InputMapper& input() { return input_; }
    DesktopSettings& settings() { return settings_; }

private:
    void handle(const SDL_Event& e);
    void enterBackground();
    void enterForeground();
    void saveEverything();
    void holdTime(); // the world is not stepped now: the time until it is again is not owed to it
    void stepGame(const InputState& state, bool pointerPressed);

    const DesktopOptions& options_;
    DesktopWindow& window_;
    GameRuntime& runtime_;
    InputMapper input_;
    Mixer mixer_;
    DesktopSettings settings_;
    DrivingControlsVisibility drivingControls_;
    InputState previous_{};
    bool focusLost_ = false;
    bool minimised_ = false;     // the background came from minimising the window
    bool spaceConfirm_ = false;  // Space answered an open panel this frame
    bool confirmOwed_ = false;   // ... and the next world frame that runs presses Confirm
    bool pointerPressed_ = false;
    std::string sceneSeen_;
    std::chrono::steady_clock::time_point last_;
    FixedStepClock steps_;
};

} // namespace siren
