#include "app/desktop/RunRenderedScript.h"

#include <cstdio>
#include <iostream>

#include "app/desktop/RenderingScriptHost.h"
#include "engine/automation/ScriptRunner.h"
#include "engine/core/Log.h"
#include "game/automation/GameScriptHost.h"

namespace siren {

int runRenderedScript(const std::string& scriptFile, const RuntimeOptions& options, WindowOptions windowOptions) {
    Script script;
    std::string error;
    if (!readScriptFile(scriptFile, script, error)) {
        std::cerr << error << "\n";
        return 2;
    }
    int sink = Log::addSink([](LogLevel level, const std::string& line) {
        const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
        std::fprintf(stderr, "%s%s\n", prefix, line.c_str());
    });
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
    Log::removeSink(sink);
    return result;
}

} // namespace siren
