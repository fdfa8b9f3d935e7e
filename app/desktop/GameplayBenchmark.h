#pragma once
// The benchmark's scene: the gameplay scene of the level the game starts on, with the scripted
// autopilot driving the player vehicle to its objectives (the same route every run), and a player
// who answers the objective box as soon as it shows, so the timed frames are those of driving.
#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

namespace siren {

class GameRuntime;

// A BenchmarkSetup (see DesktopApp.h). False with `error` when the scene does not load.
bool setUpGameplayBenchmark(GameRuntime& runtime, std::string& error);

// A BenchmarkPlayer: presses the objective box's OK button while it can be pressed.
class GameplayBenchmarkPlayer {
public:
    void operator()(GameRuntime& runtime);

private:
    Ref<Button> ok_;
    bool searched_ = false;
};

} // namespace siren
