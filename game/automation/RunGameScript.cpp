#include "game/automation/RunGameScript.h"

#include <iostream>

#include "engine/automation/ScriptRunner.h"
#include "engine/core/Log.h"
#include "engine/platform/StderrLogSink.h"
#include "game/automation/GameScriptHost.h"

namespace siren {

int runGameScript(const std::string& scriptFile, const RuntimeOptions& options) {
    Script script;
    std::string error;
    if (!readScriptFile(scriptFile, script, error)) {
        std::cerr << error << "\n";
        return 2;
    }
    StderrLogSink stderrLog; // the debug log on stderr while this runs
    int result = 1;
    {
        GameScriptHost host(options);
        // The runner records from before the start, so the first scene's log lines can be expected.
        ScriptRunner runner(host, std::cerr);
        if (!host.start(error)) std::cerr << scriptFile << ": the game cannot start: " << error << "\n";
        else result = runner.run(script);
    }
    return result;
}

} // namespace siren
