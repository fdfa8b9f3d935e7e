/*
 * Runs a parsed script against a game host wrapped in a drawing host, all created inside the
 * callback handed to runScriptFile; the window opens first, and when that fails the result is 1
 * and no game host is made.
 */
#include "app/desktop/RunRenderedScript.h"

#include <iostream>

#include "app/desktop/RenderingScriptHost.h"
#include "game/automation/GameScriptHost.h"
#include "game/automation/RunGameScript.h"

namespace siren {

int runRenderedScript(const std::string& scriptFile, const RuntimeOptions& options, WindowOptions windowOptions,
                      ScriptHostLayer* layer) {
    return runScriptFile(scriptFile, [&](const Script& script) {
        DesktopWindow window;
        windowOptions.vsync = false; // scripted frames should not wait for a display
        windowOptions.assetRoot = options.assetRoot;
        std::string error;
        if (!window.open(windowOptions, error)) {
            std::cerr << "siren-city: " << error << "\n";
            return 1;
        }
        GameScriptHost inner(options);
        inner.settings().setOffersFullscreen(!window.phone()); // the phone's window keeps its shape
        // This host holds references to `inner` and `window`, so they are declared before it and
        // destroyed after it.
        RenderingScriptHost host(inner, window);
        return runScriptOnHost(script, host, layer, [&inner](std::string& e) { return inner.start(e); });
    });
}

} // namespace siren
