#pragma once
// The automation commands, one row each (the list players of the scripts read is docs/automation.md):
// the words that name a command, the form of each argument, the checks that depend on the values,
// and what carries it out: the runner's handler for an action, the evaluator for an expectation.
// The parser, the runner and `until` all read this one table, so a new command is a new row.
#include <string>
#include <vector>

#include "engine/automation/ScriptConditions.h"

namespace siren {

struct ScriptCommand;
class ScriptRunner;

// What one argument must look like.
enum class ScriptArgKind {
    Object,     // an object name (word or quoted)
    Text,       // any word or quoted text
    Number,
    Count,      // whole number >= 0
    Int,        // whole number
    Bool,       // true / false
    Value,      // number, true/false, a word or a quoted text
    PrefValue,  // whole number or quoted text
    PrefExpect, // whole number, quoted text, or the word absent
    Action,
    Axis,
    Clock,
    Duration,
    Field,      // TYPE.FIELD
    Choice,     // one of `choices`
    Condition,  // the rest of the line is an expectation, then optionally `within SECONDS`
};

struct ScriptArgSpec {
    ScriptArgKind kind;
    const char* what;              // for messages: "SECONDS", "OBJECT"
    const char* choices = nullptr; // Choice: "on|off"
};

// How often the last argument may stand.
enum class ScriptRepeat {
    Once,
    ZeroOrMore, // `call TYPE OPERATION [ARG...]`
    OneOrMore,  // `expect events "ID1" "ID2" ...`
};

// What running a command tells the runner.
enum class ScriptFlow { Next, Stop, Fail };

struct ScriptCommandSpec {
    using Check = bool (*)(const ScriptCommand&, std::string& why);
    using Handler = ScriptFlow (ScriptRunner::*)(const ScriptCommand&);
    using Evaluator = Outcome (*)(const ScriptCommand&, ConditionContext&);

    const char* name; // its words: "expect no log"
    std::vector<ScriptArgSpec> args;
    ScriptRepeat repeat = ScriptRepeat::Once;
    Check check = nullptr;         // ranges that depend on the command, once every argument has its form
    Handler run = nullptr;         // an action
    Evaluator evaluate = nullptr;  // an expectation (usable by `until`); it never moves the game

    bool isCondition() const { return evaluate != nullptr; }
};

const std::vector<ScriptCommandSpec>& scriptCommands();
// The commands that change the game between frames in ways the next frame's input does not carry
// (call, teleport, set const, set pref, autopilot, the clock, the network answer, load), which a
// recorded run keeps. Clicks reach the world's click listener instead; key and hold travel in the
// frames' input; the ad network's answers are the network's own.
bool changesGameFromOutside(const std::string& commandName);
// The row of a command by its words; null for none.
const ScriptCommandSpec* findScriptCommand(const std::string& name);

} // namespace siren
