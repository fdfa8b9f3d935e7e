#include "app/desktop/RunRenderedScript.h"

#include <iostream>

#include "app/desktop/RenderingScriptHost.h"
#include "engine/core/Log.h"
#include "engine/platform/StderrLogSink.h"
#include "game/automation/GameScriptHost.h"
#include "game/automation/RunGameScript.h"

namespace siren {

int runRenderedScript(const std::string& scriptFile, const RuntimeOptions& options, WindowOptions windowOptions,
                      ScriptHostLayer* layer) {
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
            result = runScriptOnHost(script, host, layer, [&inner](std::string& e) { return inner.start(e); });
        }
    }
    return result;
}

} // namespace siren
