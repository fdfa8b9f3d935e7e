#pragma once
// Automation scripts, read whole before the first frame runs (the command list is in
// docs/automation.md). One command a line; `#` at the start of a word begins a comment; texts with
// spaces go in double quotes (\" and \\ inside). Every argument is checked here: a script that
// would fail on its tenth minute for a typo fails at once instead.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace siren {

struct ScriptCommandSpec;

struct ScriptToken {
    std::string text;
    bool quoted = false;
};

struct ScriptCommand {
    int line = 0;
    std::string name;                // the command's words: "expect no log"
    const ScriptCommandSpec* spec = nullptr; // its row of the command table
    std::vector<ScriptToken> args;   // what follows the command's words
    std::string source;              // the line as written, for messages
    // `until`: the condition (an expect command, "expect" optional in the script) and its limit.
    std::shared_ptr<const ScriptCommand> condition;
    double withinSeconds = 30;
};

struct Script {
    std::string file;
    std::vector<ScriptCommand> commands;
};

// False with `error` = "FILE:LINE: message" at the first bad line.
bool parseScript(std::string_view text, const std::string& fileForErrors, Script& out, std::string& error);
bool readScriptFile(const std::string& path, Script& out, std::string& error);

// The command as one line the parser reads back as the same command (texts quoted again, no
// comment).
std::string formatScriptCommand(const ScriptCommand& c);

// Whether a command is an expectation that `until` can wait for.
bool isCondition(const std::string& commandName);

// Number forms the scripts accept: plain decimals ("3", "-0.5", "1e-3"); no hex, inf or nan.
bool parseScriptNumber(std::string_view s, double& out);
bool parseScriptInt(std::string_view s, int& out);
// Whether `s` is one of the words of `choices` ("on|off").
bool inScriptChoices(const std::string& s, const char* choices);
// Argument k of a command the parser has already checked to be a number.
double scriptNumberArg(const ScriptCommand& c, size_t k);

} // namespace siren
