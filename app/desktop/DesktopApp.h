#pragma once
// The desktop program's loop over DesktopSession frames (events -> InputState -> UI -> runtime.step,
// the world frames of 1/60 s that are due -> sound -> render -> swap; the app's background and
// foreground, see DesktopSession.h). F11 or Alt+Enter toggle borderless fullscreen, F12 writes a
// screenshot to the data folder's screenshots/. Frame-rate requests from the game cap the loop;
// orientation requests turn the window where that makes sense.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/desktop/DesktopWindow.h"

namespace siren {

class GameRuntime;

struct DesktopOptions {
    WindowOptions window;                 // size, fullscreen, vsync, asset folder
    std::filesystem::path dataDir;        // screenshots go to dataDir/screenshots
    std::optional<std::string> configDir; // settings.json (volumes, key bindings); default XDG
    // The command line's render scale: fixed, automatic, or neither (the game then follows the
    // settings and the benchmark is automatic).
    std::optional<float> renderScale;
    bool autoRenderScale = false;
};

// Opens the window, then starts `runtime` (it must not be started yet: a missing display is
// reported before anything loads) and runs until the game or the player quits. 0 on a normal
// quit; 1 with a message on stderr when the window, GL or the first scene cannot start.
int runDesktop(const DesktopOptions& options, GameRuntime& runtime);

// For the benchmark: gets the started runtime into the scene to time (the gameplay scene with the
// autopilot on). False with `error` when it cannot.
using BenchmarkSetup = std::function<bool(GameRuntime& runtime, std::string& error)>;
// What the benchmark's player does before each frame (answering a box, say); may be empty.
using BenchmarkPlayer = std::function<void(GameRuntime& runtime)>;

// Opens the window (vsync off), starts `runtime`, runs `setup`, then steps 60 s of game time in
// 1/60 s frames, each after `player`'s turn, drawing each, and prints on stdout the frame-time
// figures, the render scale it ended at, what a frame drew (draws, triangles), the texture memory,
// the median time of each stage (game step, 3D view, UI, swap), the time from `setup` to the
// first drawn frame and the resident memory. 0 on success, 1 with a message on stderr otherwise.
int runBenchmark(const DesktopOptions& options, GameRuntime& runtime, const BenchmarkSetup& setup,
                 double gameSeconds = 60, const BenchmarkPlayer& player = {});

} // namespace siren
