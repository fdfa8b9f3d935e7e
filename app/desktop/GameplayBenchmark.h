#pragma once
// The benchmark's scene: the gameplay scene of the level the game starts on, with the scripted
// autopilot driving the player vehicle to its objectives (the same route every run).
#include <string>

namespace siren {

class GameRuntime;

// A BenchmarkSetup (see DesktopApp.h). False with `error` when the scene does not load.
bool setUpGameplayBenchmark(GameRuntime& runtime, std::string& error);

} // namespace siren
