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

Outcome evaluateCondition(const ScriptCommand& cmd, ConditionContext& ctx);

// Text equality, or numeric equality to 1e-4 when both sides read as numbers.
bool sameValueText(const std::string& expected, const std::string& seen);

} // namespace siren
