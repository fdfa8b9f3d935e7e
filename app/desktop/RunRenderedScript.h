#pragma once
// `siren-city --render --script FILE`: an automation script run with a window, so that
// `screenshot FILE.png` works. Under SDL's offscreen driver (SDL_VIDEODRIVER=offscreen) or Xvfb it
// needs no real display. Frames still advance exactly 1/60 s each, as in a headless run.
#include <string>

#include "app/desktop/DesktopWindow.h"
#include "game/GameRuntime.h"

namespace siren {

class ScriptHostLayer;

// 2 when the script does not parse, 1 when the window or the game cannot start or a command
// fails, 0 when the script ran to its end or quit. The window is opened without vsync. `layer`
// (optional) wraps the drawing host, as in runGameScript.
int runRenderedScript(const std::string& scriptFile, const RuntimeOptions& options, WindowOptions window,
                      ScriptHostLayer* layer = nullptr);

} // namespace siren
