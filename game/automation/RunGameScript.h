#pragma once
// `siren-city --headless --script FILE`: the program's main calls this with the runtime options it
// resolved from the command line (assets folder, data folder, seed, first scene).
#include <functional>
#include <string>

#include "engine/automation/ScriptParser.h"
#include "game/GameRuntime.h"

namespace siren {

class ScriptHost;
class ScriptHostLayer;

// 2 when the script does not parse (before anything starts), 1 when the game cannot start or a
// command fails, 0 when the script ran to its end or quit. `layer` (optional) wraps the game's
// host; its failure fails the run.
int runGameScript(const std::string& scriptFile, const RuntimeOptions& options, ScriptHostLayer* layer = nullptr);

// What both script runs (headless and drawn) share. runScriptFile reads the script (2 with the
// error on stderr when it does not parse) and calls `run` with it, the debug log on stderr;
// runScriptOnHost wraps the host in `layer` (optional), starts the game with `startGame`, runs the
// script and finishes the layer. Their results are runGameScript's.
int runScriptFile(const std::string& scriptFile, const std::function<int(const Script& script)>& run);
// Wraps `host` in `layer` (optional), runs `body` on the host to drive, then finishes the layer: a
// layer that cannot wrap the host fails the run (1), one that cannot finish fails a passing run.
int runWithLayer(ScriptHost& host, ScriptHostLayer* layer, const std::function<int(ScriptHost& driven)>& body);
int runScriptOnHost(const Script& script, ScriptHost& host, ScriptHostLayer* layer,
                    const std::function<bool(std::string& error)>& startGame);

} // namespace siren
