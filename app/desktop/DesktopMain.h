#pragma once
// The program's windowed modes in one call, for main: the game in a window, `--benchmark`, or a
// script run with rendering (when the command line has a script). Runs on the desktop platform
// (real clock), except the script run, which keeps the automation's own platform.
#include "app/CommandLine.h"
#include "game/GameRuntime.h"

namespace siren {

class ScriptHostLayer;

// `scriptLayer` (optional) wraps a drawn script's host (--audio-out).
int runDesktopProgram(const CommandLine& options, const RuntimeOptions& runtimeOptions,
                      ScriptHostLayer* scriptLayer = nullptr);

} // namespace siren
