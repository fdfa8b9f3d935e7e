#include "app/desktop/RunRenderedScript.h"

#include <iostream>

#include "app/desktop/RenderingScriptHost.h"
#include "engine/automation/ScriptRunner.h"
#include "engine/core/Log.h"
#include "engine/platform/StderrLogSink.h"
#include "game/automation/GameScriptHost.h"

namespace siren {

int runRenderedScript(const std::string& scriptFile, const RuntimeOptions& options, WindowOptions windowOptions) {
    Script script;
    std::string error;
    if (!readScriptFile(scriptFile, script, error)) {
        std::cerr << error << "\n";
        return 2;
    }
    StderrLogSink stderrLog; // the debug log on stderr while this runs
    int result = 1;
    {
        DesktopWindow window;
        windowOptions.vsync = false; // scripted frames should not wait for a display
        windowOptions.assetRoot = options.assetRoot;
        if (!window.open(windowOptions, error)) {
            std::cerr << "siren-city: " << error << "\n";
        } else {
            GameScriptHost inner(options);
            RenderingScriptHost host(inner, window);
            ScriptRunner runner(host, std::cerr);
            if (!inner.start(error)) std::cerr << scriptFile << ": the game cannot start: " << error << "\n";
            else result = runner.run(script);
        }
    }
    return result;
}

} // namespace siren
