#pragma once
// The `expect` conditions of the scripts, each evaluated against the running program without
// moving it. `until` asks the same questions frame after frame.
#include <cstdint>
#include <string>
#include <vector>

namespace siren {

struct ScriptCommand;
class ScriptHost;

struct ScriptLogLine {
    uint64_t sequence = 0;
    std::string text; // with "warning: " / "error: " in front, as printed
};

struct ConditionContext {
    ScriptHost& host;
    const std::vector<ScriptLogLine>& log;
    uint64_t logMark = 0;   // lines at or below it are before the last `mark`
    uint64_t eventMark = 0; // the same for analytics events
};

struct Outcome {
    bool holds = true;
    bool unavailable = false; // a missing subsystem: waiting will not help
    std::string message;      // instead of expected/seen (a name that does not resolve, ...)
    std::string expected;
    std::string seen;

    static Outcome ok() { return {}; }
    static Outcome fail(std::string expected, std::string seen) {
        Outcome o;
        o.holds = false;
        o.expected = std::move(expected);
        o.seen = std::move(seen);
        return o;
    }
    static Outcome error(std::string message) {
        Outcome o;
        o.holds = false;
        o.unavailable = message.rfind("not available:", 0) == 0;
        o.message = std::move(message);
        return o;
    }
    std::string describe() const { return message.empty() ? "expected " + expected + ", seen " + seen : message; }
};

// Asks the command's row of the table (ScriptCommands.h) for its evaluator.
Outcome evaluateCondition(const ScriptCommand& cmd, ConditionContext& ctx);

// The evaluators of the table's expectations, one for each `expect` command.
namespace expect {
Outcome near(const ScriptCommand& c, ConditionContext& ctx);
Outcome scene(const ScriptCommand& c, ConditionContext& ctx);
Outcome active(const ScriptCommand& c, ConditionContext& ctx);
Outcome inactive(const ScriptCommand& c, ConditionContext& ctx);
Outcome text(const ScriptCommand& c, ConditionContext& ctx);
Outcome interactable(const ScriptCommand& c, ConditionContext& ctx);
Outcome slider(const ScriptCommand& c, ConditionContext& ctx);
Outcome pref(const ScriptCommand& c, ConditionContext& ctx);
Outcome sharedValue(const ScriptCommand& c, ConditionContext& ctx); // expect const
Outcome timescale(const ScriptCommand& c, ConditionContext& ctx);
Outcome field(const ScriptCommand& c, ConditionContext& ctx);
Outcome event(const ScriptCommand& c, ConditionContext& ctx);
Outcome noEvent(const ScriptCommand& c, ConditionContext& ctx);
Outcome eventPrefix(const ScriptCommand& c, ConditionContext& ctx);
Outcome events(const ScriptCommand& c, ConditionContext& ctx);
Outcome progression(const ScriptCommand& c, ConditionContext& ctx);
Outcome adEvent(const ScriptCommand& c, ConditionContext& ctx);
Outcome logLine(const ScriptCommand& c, ConditionContext& ctx);
Outcome noLogLine(const ScriptCommand& c, ConditionContext& ctx);
Outcome ad(const ScriptCommand& c, ConditionContext& ctx);
Outcome opened(const ScriptCommand& c, ConditionContext& ctx);
Outcome noOpened(const ScriptCommand& c, ConditionContext& ctx);
} // namespace expect

// Text equality, or numeric equality to 1e-4 when both sides read as numbers.
bool sameValueText(const std::string& expected, const std::string& seen);

} // namespace siren
