#pragma once
// An automation run that renders: wraps the program's own ScriptHost, draws and shows a frame
// after every step, and answers `screenshot FILE.png` from the window (a display, Xvfb or SDL's
// offscreen driver). The on-screen driving controls show and hide as on the desktop (automatic:
// a script's `hold` drives as a keyboard would).
#include "app/ui/DrivingControlsVisibility.h"
#include "engine/automation/ScriptHost.h"

namespace siren {

class DesktopWindow;

class RenderingScriptHost : public ScriptHost {
public:
    RenderingScriptHost(ScriptHost& inner, DesktopWindow& window) : inner_(inner), window_(window) {}

    World& world() override { return inner_.world(); }
    void step(const InputState& input) override;
    bool quitRequested() const override { return inner_.quitRequested(); }
    void quit() override { inner_.quit(); }
    bool restart(std::string& error) override;
    bool screenshot(const std::string& path, std::string& error) override;
    const ScriptProviders& providers() override { return inner_.providers(); }

private:
    void applySettings();

    ScriptHost& inner_;
    DesktopWindow& window_;
    DrivingControlsVisibility drivingControls_;
    bool pointerWasDown_ = false;
};

} // namespace siren
