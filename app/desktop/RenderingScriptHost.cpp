#include "app/desktop/RenderingScriptHost.h"

#include <SDL.h>

#include "app/desktop/DesktopWindow.h"
#include "engine/platform/Accessibility.h"

namespace siren {

void RenderingScriptHost::step(const InputState& input) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) window_.processEvent(e); // scripts own the input; keep the window alive
    if (window_.phone()) drivingControls_.setMode(OnScreenControls::Always);
    drivingControls_.update(input, input.pointerDown && !pointerWasDown_);
    pointerWasDown_ = input.pointerDown;
    window_.setDrivingControlsShown(drivingControls_.shown());
    applySettings();
    inner_.step(input);
    window_.drawFrame(inner_.world());
    window_.present();
}

void RenderingScriptHost::applySettings() {
    // The player's sizes as the script's settings have them (set setting, the settings panel).
    window_.setPlayerSizes(accessibility(inner_.world()));
}

bool RenderingScriptHost::restart(std::string& error) {
    window_.resetUi();
    return inner_.restart(error);
}

bool RenderingScriptHost::screenshot(const std::string& path, std::string& error) {
    applySettings();
    return window_.saveScreenshot(inner_.world(), path, error);
}

} // namespace siren
