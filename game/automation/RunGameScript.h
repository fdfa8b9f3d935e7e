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

// What both script runs (headless and drawn) do with their host: wrap it in `layer` (optional),
// start the game with `startGame`, run the script, finish the layer. Messages go to stderr; the
// result is runGameScript's.
int runScriptOnHost(const Script& script, ScriptHost& host, ScriptHostLayer* layer,
                    const std::function<bool(std::string& error)>& startGame);

} // namespace siren
