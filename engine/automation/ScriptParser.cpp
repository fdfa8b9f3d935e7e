/*
 * Turns the text of a script into commands ready to run, or into one error naming the file and
 * line. parseScript cuts the text into lines, tokenize splits a line into words and quoted texts,
 * and parseCommand finds the table row, checks the argument count and has checkArg test each
 * argument's form. An `until` line goes through parseUntil, which calls parseCommand again for the
 * condition inside it. Arguments stay as text: checking does not store the numbers, and
 * scriptNumberArg reads them again when a command runs.
 */
#include "engine/automation/ScriptParser.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <sstream>

#include "engine/automation/ScriptCommands.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/data/FileRead.h"
#include "engine/platform/ClockText.h"

namespace siren {

namespace {

// Scripts are a few hundred lines; this is far beyond any real one.
constexpr std::size_t kMaxScriptBytes = 4u * 1024u * 1024u;
// Messages quote script lines: made printable and kept to a readable length.
constexpr std::size_t kMaxMessage = 400;

using Arg = ScriptArgKind;

std::vector<std::string> splitWords(const char* name) {
    std::vector<std::string> out;
    std::istringstream in(name);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The words of every command name, split once (parsing stays linear in the script's length).
const std::vector<std::vector<std::string>>& specWords() {
    // Entry i belongs to row i of scriptCommands(), and parseCommand pairs them by index. The list
    // is built on the first call and kept, so the table must not change after that.
    static const std::vector<std::vector<std::string>> words = [] {
        std::vector<std::vector<std::string>> all;
        for (const ScriptCommandSpec& s : scriptCommands()) all.push_back(splitWords(s.name));
        return all;
    }();
    return words;
}

} // namespace

// For "on|off" the pieces are [0,2) and [3,6); then `pos` is 7, past the size of 6, and the loop
// ends. Whole pieces are compared, so "o" or "on|off" itself does not match.
bool inScriptChoices(const std::string& s, const char* choices) {
    std::string_view all(choices);
    size_t pos = 0;
    while (pos <= all.size()) {
        size_t bar = all.find('|', pos);
        if (bar == std::string_view::npos) bar = all.size();
        if (all.substr(pos, bar - pos) == s) return true;
        pos = bar + 1;
    }
    return false;
}

// The reverse of tokenize: splitting the result again gives the same tokens. This needs `quoted`
// to be set on any token that holds a space, is empty or starts with `#`, since unquoted text is
// written as it stands.
std::string formatScriptCommand(const ScriptCommand& c) {
    std::string line = c.name;
    for (const ScriptToken& t : c.args) {
        line += ' ';
        if (!t.quoted) {
            line += t.text;
            continue;
        }
        line += '"';
        for (char ch : t.text) {
            // Exactly the two characters that tokenize unescapes; escaping any other would leave a
            // stray backslash when the line is read back.
            if (ch == '"' || ch == '\\') line += '\\';
            line += ch;
        }
        line += '"';
    }
    return line;
}

namespace {

// Splits a line into words and quoted texts; stops at a `#` that begins a word.
bool tokenize(std::string_view line, std::vector<ScriptToken>& out, std::string& error) {
    size_t k = 0;
    while (k < line.size()) {
        char c = line[k];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++k;
            continue;
        }
        // Seen only where a token would start, so `a#b` is one word and a `#` inside quotes is
        // plain text.
        if (c == '#') break;
        ScriptToken t;
        if (c == '"') {
            t.quoted = true;
            ++k;
            bool closed = false;
            while (k < line.size()) {
                char d = line[k++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                // A backslash counts as an escape only before a quote or another backslash. Before
                // anything else it stays, so "a\b" keeps its three characters while "a\\b" also
                // yields a single backslash.
                if (d == '\\' && k < line.size() && (line[k] == '"' || line[k] == '\\')) d = line[k++];
                t.text += d;
            }
            // Quoted texts cannot span lines, because the tokenizer sees one line at a time.
            if (!closed) {
                error = "a quoted text is not closed";
                return false;
            }
            // Refuses `"a"b`, which would otherwise silently become two tokens.
            if (k < line.size() && line[k] != ' ' && line[k] != '\t' && line[k] != '\r') {
                error = "a space must follow the quoted text \"" + t.text + "\"";
                return false;
            }
        } else {
            while (k < line.size() && line[k] != ' ' && line[k] != '\t' && line[k] != '\r') {
                if (line[k] == '"') {
                    error = "a quote inside the word '" + t.text + "'; put the whole text in quotes";
                    return false;
                }
                t.text += line[k++];
            }
        }
        // An empty pair of quotes still gives a token, with empty text and `quoted` set, so an
        // empty text can be passed as an argument.
        out.push_back(std::move(t));
    }
    return true;
}

// Tests the form of one token; the values parsed on the way are dropped. For numeric kinds a
// quoted token is refused even when it holds digits: 5 is a number, "5" is a text.
bool checkArg(const ScriptArgSpec& spec, const ScriptToken& t, std::string& error) {
    double num = 0;
    int whole = 0;
    auto fail = [&](const std::string& msg) {
        error = msg;
        return false;
    };
    switch (spec.kind) {
    case Arg::Object:
    case Arg::Text:
    case Arg::Value:
        if (t.text.empty() && !t.quoted) return fail(std::string("needs ") + spec.what);
        // An empty quoted text is a valid Text or Value, but it cannot name an object.
        if (spec.kind == Arg::Object && t.text.empty()) return fail("an empty object name");
        return true;
    case Arg::Number:
        if (t.quoted || !parseScriptNumber(t.text, num))
            return fail(std::string(spec.what) + ": '" + t.text + "' is not a number");
        return true;
    case Arg::Count:
        if (t.quoted || !parseScriptInt(t.text, whole) || whole < 0)
            return fail(std::string(spec.what) + ": '" + t.text + "' is not a whole number 0 or above");
        return true;
    case Arg::Int:
        if (t.quoted || !parseScriptInt(t.text, whole))
            return fail(std::string(spec.what) + ": '" + t.text + "' is not a whole number");
        return true;
    case Arg::Bool:
        if (t.quoted || (t.text != "true" && t.text != "false"))
            return fail("'" + t.text + "' is not true or false");
        return true;
    case Arg::PrefValue:
        // Quoting decides the type: 12 is a whole number and "12" a text, so the unquoted form
        // must parse as an integer.
        if (!t.quoted && !parseScriptInt(t.text, whole))
            return fail("'" + t.text + "' is neither a whole number nor a quoted text");
        return true;
    case Arg::PrefExpect:
        if (!t.quoted && t.text != "absent" && !parseScriptInt(t.text, whole))
            return fail("'" + t.text + "' is neither a whole number, a quoted text nor absent");
        return true;
    case Arg::Action:
        if (!actionFromName(t.text)) {
            std::string names;
            for (size_t a = 0; a < size_t(Action::Count); ++a)
                names += (a ? ", " : "") + std::string(actionName(Action(a)));
            return fail("unknown key '" + t.text + "' (known: " + names + ")");
        }
        return true;
    case Arg::Axis:
        if (!axisFromName(t.text))
            return fail("'" + t.text + "' is not a driving action (throttle, brake, steer, handbrake)");
        return true;
    case Arg::Clock: {
        ClockDateTime dt;
        std::string why;
        if (!parseClockDateTime(t.text, dt, why)) return fail(why);
        return true;
    }
    case Arg::Duration: {
        std::chrono::milliseconds d{};
        std::string why;
        if (!parseClockDuration(t.text, d, why)) return fail(why);
        return true;
    }
    case Arg::Field: {
        // TYPE.FIELD or PATH@TYPE.FIELD (a path may hold dots of its own).
        size_t at = t.text.rfind('@');
        size_t from = at == std::string::npos ? 0 : at + 1;
        auto dot = t.text.find('.', from);
        // Refuses an empty type (`.rpm`), an empty field (`Engine.`) and an empty path before the
        // `@`.
        if (dot == std::string::npos || dot == from || dot + 1 == t.text.size() || at == 0)
            return fail("'" + t.text + "' is not TYPE.FIELD or PATH@TYPE.FIELD");
        return true;
    }
    case Arg::Choice:
        if (t.quoted || !inScriptChoices(t.text, spec.choices))
            return fail("'" + t.text + "' is not one of " + spec.choices);
        return true;
    case Arg::Condition: return true; // parseUntil reads it
    }
    return true;
}

// Declared ahead because parseUntil and parseCommand call each other.
bool parseCommand(const std::vector<ScriptToken>& tokens, ScriptCommand& cmd, std::string& error);

bool parseUntil(const std::vector<ScriptToken>& tokens, ScriptCommand& cmd, std::string& error) {
    // until CONDITION [within SECONDS]
    std::vector<ScriptToken> cond(tokens.begin() + 1, tokens.end());
    // The limit is recognised from the end of the line, and only when the word is unquoted, so a
    // condition may use the quoted text "within" as an argument.
    if (cond.size() >= 2 && !cond[cond.size() - 2].quoted && cond[cond.size() - 2].text == "within") {
        double s = 0;
        const ScriptToken& limit = cond.back();
        if (limit.quoted || !parseScriptNumber(limit.text, s) || s < 0) {
            error = "until: within needs SECONDS (0 or more), got '" + limit.text + "'";
            return false;
        }
        cmd.withinSeconds = s;
        cond.resize(cond.size() - 2);
    } else if (!cond.empty() && !cond.back().quoted && cond.back().text == "within") {
        // Here `within` is the last word, with no number after it. Without this case it would be
        // passed on as an argument of the condition.
        error = "until: within needs SECONDS";
        return false;
    }
    if (cond.empty()) {
        error = "until: needs a condition (any expect command)";
        return false;
    }
    // The word `expect` is optional after `until`: `until scene Menu` is parsed as `expect scene
    // Menu`. Because the condition always starts with `expect`, an `until` directly inside another
    // is looked up as `expect until`.
    if (cond[0].quoted || cond[0].text != "expect") cond.insert(cond.begin(), ScriptToken{"expect", false});
    auto inner = std::make_shared<ScriptCommand>();
    // The inner command carries the line and source of the whole `until` line, as it has none of
    // its own.
    inner->line = cmd.line;
    inner->source = cmd.source;
    if (!parseCommand(cond, *inner, error)) {
        error = "until: " + error;
        return false;
    }
    if (!inner->spec->isCondition()) {
        error = "until: '" + inner->name + "' is not a condition";
        return false;
    }
    cmd.condition = inner;
    return true;
}

// `tokens` must not be empty, since the unknown-command message reads the first one. parseScript
// skips empty lines and parseUntil puts `expect` in front.
bool parseCommand(const std::vector<ScriptToken>& tokens, ScriptCommand& cmd, std::string& error) {
    // The longest command whose words begin the line (so "expect no log" wins over nothing,
    // and "expect event prefix" over "expect event").
    const ScriptCommandSpec* best = nullptr;
    size_t bestWords = 0;
    for (size_t i = 0; i < scriptCommands().size(); ++i) {
        const ScriptCommandSpec& s = scriptCommands()[i];
        const std::vector<std::string>& words = specWords()[i];
        // Skips rows that need more words than the line has, which keeps the indexing below in
        // range, and rows no longer than the best match so far.
        if (words.size() > tokens.size() || words.size() <= bestWords) continue;
        bool match = true;
        for (size_t k = 0; k < words.size() && match; ++k)
            match = !tokens[k].quoted && tokens[k].text == words[k];
        // "expect event prefix" needs something after the word; alone it is the event "prefix".
        if (match && std::string_view(s.name) == "expect event prefix" && tokens.size() == 3) match = false;
        if (match) {
            best = &s;
            bestWords = words.size();
        }
    }
    if (!best) {
        std::string first = tokens[0].text;
        // These words each begin a family of commands, so the second word is added to show which
        // part was not recognised.
        if (tokens.size() > 1 && (first == "expect" || first == "set" || first == "advance"))
            first += " " + tokens[1].text;
        error = "unknown command '" + first + "'";
        return false;
    }
    cmd.name = best->name;
    // Points into the table itself, so the rows must stay in place as long as parsed commands are
    // in use.
    cmd.spec = best;
    // Returns before the arguments are filled: for `until` the rest of the line ends up in
    // `condition` and `withinSeconds`, and `args` stays empty.
    if (!best->args.empty() && best->args[0].kind == Arg::Condition) return parseUntil(tokens, cmd, error);
    cmd.args.assign(tokens.begin() + long(bestWords), tokens.end());
    size_t need = best->args.size();
    // With three specs, a ZeroOrMore command accepts two arguments (2 + 1 >= 3) or more, and
    // OneOrMore needs at least three. Adding 1 on the left avoids subtracting from an unsigned
    // count.
    bool arityOk = best->repeat == ScriptRepeat::Once         ? cmd.args.size() == need
                   : best->repeat == ScriptRepeat::ZeroOrMore ? cmd.args.size() + 1 >= need
                                                              : cmd.args.size() >= need;
    if (!arityOk) {
        std::string usage = cmd.name;
        for (auto& a : best->args) usage += std::string(" ") + a.what;
        if (best->repeat != ScriptRepeat::Once) usage += " ...";
        error = cmd.name + ": " + (cmd.args.size() < need ? "missing arguments" : "too many arguments") +
                " (usage: " + usage + ")";
        return false;
    }
    for (size_t k = 0; k < cmd.args.size(); ++k) {
        // Extra arguments of a repeating command are all tested against the last spec: with three
        // specs, the fifth argument (k = 4) uses index 2.
        const ScriptArgSpec& spec = best->args[std::min(k, best->args.size() - 1)];
        std::string why;
        if (!checkArg(spec, cmd.args[k], why)) {
            error = cmd.name + ": " + why;
            return false;
        }
    }
    std::string why;
    // Runs last, so a row's check can rely on the count and the form of its arguments.
    if (best->check && !best->check(cmd, why)) {
        error = cmd.name + ": " + why;
        return false;
    }
    return true;
}

} // namespace

// The whole text must be used: "1e3" and "-0.5" pass, "5s" and " 5" do not. from_chars also reads
// "inf" and "nan", which is why the result must be finite. It ignores the locale, so the decimal
// sign is a dot everywhere. `out` may have been changed even when the result is false.
bool parseScriptNumber(std::string_view s, double& out) {
    if (s.empty() || s[0] == '+') return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out, std::chars_format::general);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

// "12.5" stops at the dot and is refused, and a value outside the range of int is refused rather
// than clamped.
bool parseScriptInt(std::string_view s, int& out) {
    if (s.empty() || s[0] == '+') return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// An unknown name gives false, the same as an action.
bool isCondition(const std::string& commandName) {
    const ScriptCommandSpec* spec = findScriptCommand(commandName);
    return spec && spec->isCondition();
}

// Stops at the first bad line; `out` then holds only the commands before it, so a false result
// means it should not be run.
bool parseScript(std::string_view text, const std::string& fileForErrors, Script& out, std::string& error) {
    out = Script{};
    out.file = fileForErrors;
    int lineNo = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        if (nl == std::string_view::npos) nl = text.size();
        std::string_view line = text.substr(pos, nl - pos);
        pos = nl + 1;
        ++lineNo;
        std::vector<ScriptToken> tokens;
        std::string why;
        if (!tokenize(line, tokens, why)) {
            error = printableForLog(fileForErrors + ":" + std::to_string(lineNo) + ": " + why, kMaxMessage);
            return false;
        }
        // Blank and comment lines produce no command but have already been counted, so line
        // numbers match the file.
        if (tokens.empty()) continue;
        ScriptCommand cmd;
        cmd.line = lineNo;
        // Kept for messages and without the carriage return that files with Windows line endings
        // leave at the end.
        cmd.source = std::string(line);
        while (!cmd.source.empty() && (cmd.source.back() == '\r' || cmd.source.back() == ' ')) cmd.source.pop_back();
        if (!parseCommand(tokens, cmd, why)) {
            error = printableForLog(fileForErrors + ":" + std::to_string(lineNo) + ": " + why, kMaxMessage);
            return false;
        }
        out.commands.push_back(std::move(cmd));
        if (nl == text.size()) break;
    }
    return true;
}

// Meant for arguments the parser has accepted as numbers: text that does not parse at all would
// read as 0, and `k` is not checked against the size.
double scriptNumberArg(const ScriptCommand& c, size_t k) {
    double v = 0;
    parseScriptNumber(c.args[k].text, v);
    return v;
}

bool readScriptFile(const std::string& path, Script& out, std::string& error) {
    if (path.empty()) {
        error = "the script's file name is empty";
        return false;
    }
    // Regular files only, read without blocking and within a limit: a folder, a device or a named
    // pipe given by mistake is refused at once instead of running nothing, filling the memory or
    // waiting forever.
    FileReadResult r = readRegularFile(path, kMaxScriptBytes);
    // The printable name is for the messages here only; the raw path goes to parseScript, which
    // makes its own errors printable.
    const std::string name = printableForLog(path, kMaxMessage);
    if (r.status == FileReadResult::Status::Missing) {
        error = name + ": cannot open the script: no such file";
        return false;
    }
    if (!r.ok()) {
        // The reader's error text continues the sentence after "it", so it has to begin with a
        // verb.
        error = name + ": cannot use the script: it " + r.error;
        return false;
    }
    return parseScript(r.text, path, out, error);
}

} // namespace siren
