#pragma once
#include <string>

#include "app/CommandLine.h"

namespace siren {

// Runs the program as the command line asks: headless (script or not) or in a window.
int runProgram(const CommandLine& options, const std::string& argv0);

// Where the assets are: --assets, else next to an installed binary, else the source tree.
std::string findAssetRoot(const CommandLine& options, const std::string& argv0);

} // namespace siren
