#pragma once
// `siren-city --replay FILE`: what playing a replay headless and in the window share. The replay
// runs in a world of its own on the headless platform, with a scratch data folder, so it never
// touches the player's progress, reports or replays.
#include <filesystem>
#include <memory>
#include <string>

#include "game/GameRuntime.h"

namespace siren {

class ScriptHostLayer;

// The replay in FILE, or null with the message to show (the program then exits 2).
std::shared_ptr<const Replay> loadReplay(const std::string& file, std::string& error);

// A fresh folder under the temporary folder, removed with everything in it when this goes.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    bool ok() const { return !path_.empty(); }

private:
    std::filesystem::path path_;
};

// The runtime options of a replay: the program's assets and sounds, the scratch data folder, no
// recording, the replay itself.
RuntimeOptions replayRuntimeOptions(const RuntimeOptions& program, std::shared_ptr<const Replay> replay,
                                    const std::filesystem::path& dataDir);

// Plays it without a window and prints what it was and how it ended on stdout: 0 when it ended as
// recorded, 1 when not (or the game could not start). `layer` (optional, --audio-out) wraps the
// host as for a script.
int playReplayHeadless(std::shared_ptr<const Replay> replay, const RuntimeOptions& program, ScriptHostLayer* layer);

} // namespace siren
