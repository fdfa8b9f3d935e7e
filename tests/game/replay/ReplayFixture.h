#pragma once
// What the replay tests share: the program's runtime options over the source tree's assets, and a
// script run on a game host.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "engine/automation/ScriptParser.h"
#include "engine/automation/ScriptRunner.h"
#include "game/GameRuntime.h"

namespace siren::test {

// Runs of the gameplay scene are recorded into DATA/replays, as the program does.
inline RuntimeOptions recordingOptions(const std::filesystem::path& dataDir) {
    RuntimeOptions o;
    o.assetRoot = SIREN_ASSETS;
    o.soundsFolder = SIREN_SOUNDS;
    o.dataDir = dataDir;
    o.seed = 5;
    if (!dataDir.empty()) o.replayFolder = dataDir / "replays";
    return o;
}

// Runs `text` as a script on `runner`'s host; a failed command fails the test.
inline void runScriptText(ScriptRunner& runner, const std::ostringstream& errors, const std::string& text) {
    Script script;
    std::string error;
    ASSERT_TRUE(parseScript(text, "test", script, error)) << error;
    EXPECT_EQ(runner.run(script), 0) << errors.str();
}

} // namespace siren::test
