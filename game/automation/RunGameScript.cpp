/*
 * Runs a script file against a game host and turns the outcome into an exit code. The calls nest:
 * runGameScript gives runScriptFile a callback that builds the host, runScriptOnHost starts the
 * game and runs the script, and runWithLayer surrounds that with the layer's wrap and finish.
 */
#include "game/automation/RunGameScript.h"

#include <iostream>

#include "engine/automation/ScriptHostLayer.h"
#include "engine/automation/ScriptRunner.h"
#include "engine/core/Log.h"
#include "engine/platform/StderrLogSink.h"
#include "game/automation/GameScriptHost.h"

namespace siren {

int runWithLayer(ScriptHost& host, ScriptHostLayer* layer, const std::function<int(ScriptHost& driven)>& body) {
    std::string error;
    ScriptHost* driven = &host;
    // A null from wrap means failure: body does not run and finish is not called.
    if (layer && !(driven = layer->wrap(host, error))) {
        std::cerr << "siren-city: " << error << "\n";
        return 1;
    }
    int result = body(*driven);
    if (layer && !layer->finish(error)) {
        std::cerr << "siren-city: " << error << "\n";
        // A result that is already nonzero is kept; only a 0 turns into 1.
        if (result == 0) result = 1;
    }
    return result;
}

int runScriptOnHost(const Script& script, ScriptHost& host, ScriptHostLayer* layer,
                    const std::function<bool(std::string& error)>& startGame) {
    return runWithLayer(host, layer, [&](ScriptHost& driven) {
        // The runner records from before the start, so the first scene's log lines can be expected.
        ScriptRunner runner(driven, std::cerr);
        std::string error;
        if (startGame(error)) return runner.run(script);
        std::cerr << script.file << ": the game cannot start: " << error << "\n";
        return 1;
    });
}

int runScriptFile(const std::string& scriptFile, const std::function<int(const Script& script)>& run) {
    Script script;
    std::string error;
    if (!readScriptFile(scriptFile, script, error)) {
        std::cerr << error << "\n";
        return 2;
    }
    StderrLogSink stderrLog; // the debug log on stderr while this runs
    return run(script);
}

int runGameScript(const std::string& scriptFile, const RuntimeOptions& options, ScriptHostLayer* layer) {
    return runScriptFile(scriptFile, [&](const Script& script) {
        // Built only after the script has parsed, and destroyed only after the layer's finish has
        // returned.
        GameScriptHost host(options);
        return runScriptOnHost(script, host, layer, [&host](std::string& e) { return host.start(e); });
    });
}

} // namespace siren
