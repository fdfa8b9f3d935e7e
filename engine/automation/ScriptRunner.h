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

#include "engine/automation/ScriptCommands.h"
#include "engine/automation/ScriptConditions.h"
#include "engine/automation/ScriptParser.h"
#include "engine/core/Input.h"

namespace siren {

class GameObject;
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
    using Flow = ScriptFlow;
    // The command table names the handlers below.
    friend const std::vector<ScriptCommandSpec>& scriptCommands();

    Flow execute(const ScriptCommand& c);
    Flow runFrames(const ScriptCommand& c, int64_t count);
    Flow fail(const ScriptCommand& c, const std::string& what);

    // ---- one handler a command (the action commands of the table)
    Flow wait(const ScriptCommand& c);
    Flow frames(const ScriptCommand& c);
    Flow until(const ScriptCommand& c);
    Flow hold(const ScriptCommand& c);
    Flow click(const ScriptCommand& c);
    Flow key(const ScriptCommand& c);
    Flow autopilot(const ScriptCommand& c);
    Flow appLifecycle(const ScriptCommand& c); // app background / app foreground
    Flow setClock(const ScriptCommand& c);
    Flow advanceClock(const ScriptCommand& c);
    Flow setNet(const ScriptCommand& c);
    Flow setAds(const ScriptCommand& c);
    Flow adOnScreen(const ScriptCommand& c); // ad close / ad finish
    Flow setPref(const ScriptCommand& c);
    Flow setConst(const ScriptCommand& c);
    Flow setSetting(const ScriptCommand& c);
    Flow load(const ScriptCommand& c);
    Flow call(const ScriptCommand& c);
    Flow quit(const ScriptCommand& c);
    Flow restart(const ScriptCommand& c);
    Flow teleport(const ScriptCommand& c);
    Flow mark(const ScriptCommand& c);
    Flow screenshot(const ScriptCommand& c);
    Flow dump(const ScriptCommand& c);

    // One frame with the keys pressed since the last one and the axes held; false once the game quit.
    bool frame();
    ConditionContext context();
    void newWindow();
    GameObject* playerVehicle();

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

// Reads, parses and runs FILE: 2 when it does not parse (nothing run), else what run() returns.
int runScriptFile(const std::string& file, ScriptHost& host, std::ostream& errors);

} // namespace siren
