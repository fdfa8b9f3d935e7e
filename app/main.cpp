// siren-city: the program's entry point. Parses the command line, then runs the game headless (with
// or without an automation script) or in a window.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/ProgramMain.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string program = std::filesystem::path(argc > 0 ? argv[0] : "siren-city").filename().string();
    auto parsed = siren::parseCommandLine(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", program.c_str(), parsed.error.c_str(),
                     program.c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(siren::usageText(program).c_str(), stdout);
        return 0;
    }
    if (parsed.options.version) {
        std::fputs(siren::versionText().c_str(), stdout);
        return 0;
    }
    return siren::runProgram(parsed.options, argc > 0 ? argv[0] : "siren-city");
}
