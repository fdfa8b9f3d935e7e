#pragma once
// `siren-city --replay FILE` in the window: the recorded run played at its own pace (world frames
// of 1/60 s against the real clock, whatever the display's rate), with its sound. Space pauses,
// Escape or closing the window stops it. When it ends, the outcome is printed as headless.
#include <memory>

#include "app/CommandLine.h"
#include "game/GameRuntime.h"

namespace siren {

class ScriptHostLayer;

// 0 when it ended as recorded (or the player stopped it), 1 when not, or when the window cannot open.
int runDesktopReplay(const CommandLine& options, const RuntimeOptions& program, std::shared_ptr<const Replay> replay,
                     ScriptHostLayer* layer = nullptr);

} // namespace siren
