#pragma once
// Runs a parsed automation script against a ScriptHost. Frames move only through wait, frames,
// until and hold, each a real step of exactly 1/60 s. The first failed command stops the run with
// "FILE:LINE: COMMAND: expected ..., seen ..." (or the reason it could not run) on the error stream.
//
// Every debug log line is recorded from the runner's creation on; `mark` (and a restart) starts a
// new window for log and analytics expectations.
#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/automation/ScriptConditions.h"
#include "engine/automation/ScriptParser.h"
#include "engine/core/Input.h"

namespace siren {

class ScriptHost;

class ScriptRunner {
public:
    ScriptRunner(ScriptHost& host, std::ostream& errors);
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // 0 when every command passed (or the script quit), 1 at the first failure.
    int run(const Script& script);

    const std::vector<ScriptLogLine>& logLines() const { return log_; }
    uint64_t framesRun() const { return framesRun_; }

private:
    enum class Flow { Next, Stop, Fail };

    Flow execute(const ScriptCommand& c);
    Flow action(const ScriptCommand& c);
    Flow runFrames(const ScriptCommand& c, int64_t frames);
    Flow until(const ScriptCommand& c);
    Flow hold(const ScriptCommand& c);
    Flow call(const ScriptCommand& c);
    Flow teleport(const ScriptCommand& c);
    Flow setPref(const ScriptCommand& c);
    Flow fail(const ScriptCommand& c, const std::string& what);
    // One frame with the keys pressed since the last one and the axes held; false once the game quit.
    bool frame();
    ConditionContext context();
    void newWindow();

    ScriptHost& host_;
    std::ostream& errors_;
    const Script* script_ = nullptr;
    size_t index_ = 0;
    int sink_ = -1;
    uint64_t nextLogSeq_ = 1;
    std::vector<ScriptLogLine> log_;
    uint64_t logMark_ = 0;
    uint64_t eventMark_ = 0;
    std::vector<Action> pressNext_;
    std::array<float, size_t(Axis::Count)> axes_{};
    uint64_t framesRun_ = 0;
    bool gameQuit_ = false;
};

// The commands that change the game between frames in ways the next frame's input does not carry
// (call, teleport, set const, set pref, autopilot, the clock, the network answer, load). Clicks
// reach the world's click listener instead; key and hold travel in the frames' input; the ad
// network's answers are the network's own.
bool changesGameFromOutside(const std::string& commandName);

// Reads, parses and runs FILE: 2 when it does not parse (nothing run), else what run() returns.
int runScriptFile(const std::string& file, ScriptHost& host, std::ostream& errors);

} // namespace siren
