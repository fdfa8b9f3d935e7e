#pragma once
// Plays a recorded run frame by frame on a ScriptHost whose runtime was started with the replay
// (RuntimeOptions::replay): before each frame the recorded commands, clicks and held buttons, and
// the ad network's words for the frame; then the frame with the recorded input. After the last
// frame, outcome() is what the replay ended with, to compare with the recorded one.
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "engine/automation/ScriptRunner.h"
#include "engine/core/Input.h"
#include "game/replay/Replay.h"

namespace siren {

class ScriptHost;

class ReplayPlayer {
public:
    ReplayPlayer(std::shared_ptr<const Replay> replay, ScriptHost& host);

    const Replay& replay() const { return *replay_; }
    uint32_t nextFrame() const { return next_; }
    bool finished() const { return next_ > replay_->outcome.frames || stopped_; }
    // The next frame is the last one and ends with the recorded scene load.
    bool lastFrameLoadsAScene() const;
    // Runs the next frame. False with `error` when the replay cannot go on as recorded (a button
    // of the recording is not there, the game asked the ad network what it never asked).
    bool stepFrame(std::string& error);
    const InputState& input() const { return input_; }
    // Once finished: the replayed run's outcome.
    ReplayOutcome outcome() const;

private:
    bool runEvent(const ReplayEvent& e, std::string& error);

    std::shared_ptr<const Replay> replay_;
    ScriptHost& host_;
    std::ostringstream commandErrors_;
    ScriptRunner runner_;
    InputState input_;
    uint32_t next_ = 1;
    size_t event_ = 0;
    bool stopped_ = false;
};

// Plays the whole replay headless on `host` (its runtime started with the replay), then prints on
// `report` what was played and whether it ended as recorded. 0: as recorded; 1: it did not, or
// could not go on.
int playWholeReplay(ReplayPlayer& player, std::ostream& report);
// The first line a replay run prints: what the recording is.
std::string describeReplay(const Replay& replay);
// The last: the outcome and whether it is the recorded one; `same` says which.
std::string replayVerdict(const Replay& replay, const ReplayOutcome& replayed, bool& same);

} // namespace siren
