#pragma once
#include <filesystem>
#include <string>

#include "app/CommandLine.h"

namespace siren {

// Runs the program as the command line asks: headless or in a window, with a script or not, or the
// benchmark.
int runProgram(const CommandLine& options, const std::string& argv0);

// Where the assets are: --assets, else those installed beside the program (PREFIX/share/siren-city
// for PREFIX/games/siren-city), else the source tree the program was built from.
std::string findAssetRoot(const CommandLine& options, const std::string& argv0);

// Where the synthesised sounds are: the build folder's sounds/ beside the binary (a program run from
// its build folder, whatever --assets says), else the asset folder's sounds/ (an installed game).
std::filesystem::path findSoundsFolder(const std::filesystem::path& assetRoot, const std::string& argv0);

} // namespace siren
