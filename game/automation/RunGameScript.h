#pragma once
// `siren-city --headless --script FILE`: the program's main calls this with the runtime options it
// resolved from the command line (assets folder, data folder, seed, first scene).
#include <string>

#include "game/GameRuntime.h"

namespace siren {

// 2 when the script does not parse (before anything starts), 1 when the game cannot start or a
// command fails, 0 when the script ran to its end or quit.
int runGameScript(const std::string& scriptFile, const RuntimeOptions& options);

} // namespace siren
