/*
 * Loads a replay and plays it from start to verdict. playReplayHeadless makes the scratch folder,
 * builds a host from replayRuntimeOptions, starts it, and lets a ReplayPlayer step it through
 * whatever host runWithLayer hands back. The player's result is returned once that host has been
 * told to quit.
 */
#include "game/replay/ReplayRun.h"

#include <cstdlib>
#include <iostream>

#include "engine/automation/ScriptHostLayer.h"
#include "engine/platform/StderrLogSink.h"
#include "game/automation/GameScriptHost.h"
#include "game/automation/RunGameScript.h"
#include "game/replay/ReplayFile.h"
#include "game/replay/ReplayPlayer.h"

namespace siren {

std::shared_ptr<const Replay> loadReplay(const std::string& file, std::string& error) {
    auto replay = std::make_shared<Replay>();
    if (!readReplayFile(file, *replay, error)) return nullptr;
    return replay;
}

ScratchFolder::ScratchFolder() {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "siren-replay-XXXXXX").string();
    // mkdtemp replaces the X characters inside pattern itself, so after success pattern holds the
    // real name. On failure path_ stays empty, ok() is false and the destructor removes nothing.
    if (!ec && ::mkdtemp(pattern.data())) path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

RuntimeOptions replayRuntimeOptions(const RuntimeOptions& program, std::shared_ptr<const Replay> replay,
                                    const std::filesystem::path& dataDir) {
    RuntimeOptions o;
    o.assetRoot = program.assetRoot;
    o.soundsFolder = program.soundsFolder;
    o.dataDir = dataDir;
    o.replay = std::move(replay);
    return o;
}

int playReplayHeadless(std::shared_ptr<const Replay> replay, const RuntimeOptions& program, ScriptHostLayer* layer) {
    StderrLogSink stderrLog;
    ScratchFolder scratch;
    if (!scratch.ok()) {
        std::cerr << "siren-city: cannot make a scratch folder for the replay under the temporary folder\n";
        return 1;
    }
    // Declared after scratch, so it is destroyed first and its data folder still exists while it
    // shuts down.
    GameScriptHost host(replayRuntimeOptions(program, replay, scratch.path()));
    return runWithLayer(host, layer, [&](ScriptHost& driven) {
        std::string error;
        if (!host.start(error)) {
            std::cerr << "siren-city: the replay cannot start: " << error << "\n";
            return 1;
        }
        ReplayPlayer player(replay, driven);
        const int result = playWholeReplay(player, std::cout);
        driven.quit();
        return result;
    });
}

} // namespace siren
