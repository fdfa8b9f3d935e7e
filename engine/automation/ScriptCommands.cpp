/*
 * Defines the script language's commands as one table: the name of each, its arguments, whether an
 * argument repeats, an optional check of the values, and what carries it out. Actions point to a
 * ScriptRunner method, expectations to a function in `expect`. The check functions above the table
 * cover limits that an argument's kind does not express, such as a range or a value that depends
 * on another argument. changesGameFromOutside() keeps its own list of names beside the table, so
 * the two have to be kept in step.
 */
#include "engine/automation/ScriptCommands.h"

#include "engine/automation/ScriptParser.h"
#include "engine/automation/ScriptRunner.h"

namespace siren {

namespace {

// ---- checks that depend on the values -------------------------------------------------------

bool checkWait(const ScriptCommand& c, std::string& why) {
    // `why` is also the result: it has to come in empty, as text already in it would fail a good
    // value. The other checks work the same way.
    if (scriptNumberArg(c, 0) < 0) why = "SECONDS must be 0 or more";
    return why.empty();
}

bool checkHold(const ScriptCommand& c, std::string& why) {
    double value = scriptNumberArg(c, 1);
    // Argument 0 is the action, so the value is at 1 and the time at 2. Both ends of the range are
    // allowed, and only the first problem is reported: a bad VALUE hides a bad SECONDS.
    if (value < -1 || value > 1) why = "VALUE must be between -1 and 1";
    else if (scriptNumberArg(c, 2) < 0) why = "SECONDS must be 0 or more";
    return why.empty();
}

bool checkSetAds(const ScriptCommand& c, std::string& why) {
    const std::string& key = c.args[0].text;
    double v = scriptNumberArg(c, 1);
    int whole = 0;
    // The limits depend on the key in argument 0: 1.5 is refused for fill but accepted for
    // latency.
    if (key == "fill" && (v < 0 || v > 1)) why = "fill must be between 0 and 1";
    if (key == "latency" && v < 0) why = "latency must be 0 seconds or more";
    // Parsed again from the text as written, because the table declares the argument only as a
    // number while this key needs a whole one.
    if (key == "failcode" && !parseScriptInt(c.args[1].text, whole)) why = "failcode must be a whole number";
    return why.empty();
}

bool checkExpectNear(const ScriptCommand& c, std::string& why) {
    // The radius comes after the object and its three coordinates, hence index 4. Zero is
    // accepted.
    if (scriptNumberArg(c, 4) < 0) why = "RADIUS must be 0 or more";
    return why.empty();
}

// The states a format can be in depend on the format.
bool checkExpectAd(const ScriptCommand& c, std::string& why) {
    const std::string& fmt = c.args[0].text;
    const std::string& st = c.args[1].text;
    // The table has already limited the format to its six choices. Banner and mrec share one set
    // of states, consent has its own, and the other three take the last: "rewarded ready" passes,
    // "banner ready" does not. A format added to the table gets the last set unless it has a
    // branch here.
    const char* states = fmt == "banner" || fmt == "mrec" ? "shown|hidden"
                         : fmt == "consent"               ? "true|false"
                                                          : "ready|showing|none";
    // A state is a bare word: in quotes it is refused even when its text matches.
    if (c.args[1].quoted || !inScriptChoices(st, states))
        why = "'" + st + "' is not a state of " + fmt + " (" + states + ")";
    return why.empty();
}

} // namespace

// ---- the table ------------------------------------------------------------------------------

const std::vector<ScriptCommandSpec>& scriptCommands() {
    using A = ScriptArgKind;
    using R = ScriptRunner;
    constexpr auto once = ScriptRepeat::Once;
    // A row reads: name, arguments, repeat rule, value check, runner method, expectation. One of
    // the last two is set, never both. In an argument the second string is its label and the
    // third, present for choices, the accepted words; the first argument of "expect ad" shows them
    // apart. The table is static and const, built on the first call, so pointers to its rows stay
    // valid until the program ends.
    static const std::vector<ScriptCommandSpec> table = {
        {"wait", {{A::Number, "SECONDS"}}, once, checkWait, &R::wait},
        {"frames", {{A::Count, "N"}}, once, nullptr, &R::frames},
        {"until", {{A::Condition, "CONDITION [within SECONDS]"}}, once, nullptr, &R::until},
        {"click", {{A::Object, "OBJECT"}}, once, nullptr, &R::click},
        {"key", {{A::Action, "NAME"}}, once, nullptr, &R::key},
        {"hold", {{A::Axis, "ACTION"}, {A::Number, "VALUE"}, {A::Number, "SECONDS"}}, once, checkHold, &R::hold},
        {"autopilot", {{A::Choice, "on|off", "on|off"}}, once, nullptr, &R::autopilot},
        {"app", {{A::Choice, "background|foreground", "background|foreground"}}, once, nullptr, &R::appLifecycle},
        {"set clock", {{A::Clock, "ISO-8601 date-time"}}, once, nullptr, &R::setClock},
        {"advance clock", {{A::Duration, "DURATION"}}, once, nullptr, &R::advanceClock},
        {"set net", {{A::Choice, "online|offline", "online|offline"}}, once, nullptr, &R::setNet},
        {"set ads", {{A::Choice, "fill|latency|failcode", "fill|latency|failcode"}, {A::Number, "VALUE"}}, once,
         checkSetAds, &R::setAds},
        {"set pref", {{A::Text, "KEY"}, {A::PrefValue, "VALUE"}}, once, nullptr, &R::setPref},
        {"set const", {{A::Text, "NAME"}, {A::Value, "VALUE"}}, once, nullptr, &R::setConst},
        {"set setting", {{A::Text, "KEY"}, {A::Text, "VALUE"}}, once, nullptr, &R::setSetting},
        {"load", {{A::Text, "SCENE"}}, once, nullptr, &R::load},
        {"call", {{A::Text, "TYPE"}, {A::Text, "OPERATION"}, {A::Value, "ARG"}}, ScriptRepeat::ZeroOrMore, nullptr,
         &R::call},
        {"quit", {}, once, nullptr, &R::quit},
        {"restart", {}, once, nullptr, &R::restart},
        {"teleport", {{A::Object, "OBJECT"}}, once, nullptr, &R::teleport},
        {"mark", {}, once, nullptr, &R::mark},
        {"screenshot", {{A::Text, "FILE.png"}}, once, nullptr, &R::screenshot},
        {"dump", {{A::Text, "FILE.json"}}, once, nullptr, &R::dump},
        {"ad", {{A::Choice, "close|finish", "close|finish"}}, once, nullptr, &R::adOnScreen},

        {"expect near",
         {{A::Object, "OBJECT"}, {A::Number, "X"}, {A::Number, "Y"}, {A::Number, "Z"}, {A::Number, "RADIUS"}},
         once, checkExpectNear, nullptr, expect::near},
        {"expect scene", {{A::Text, "NAME"}}, once, nullptr, nullptr, expect::scene},
        {"expect active", {{A::Object, "OBJECT"}}, once, nullptr, nullptr, expect::active},
        {"expect inactive", {{A::Object, "OBJECT"}}, once, nullptr, nullptr, expect::inactive},
        {"expect text", {{A::Object, "OBJECT"}, {A::Text, "\"TEXT\""}}, once, nullptr, nullptr, expect::text},
        {"expect interactable", {{A::Object, "OBJECT"}, {A::Bool, "true|false"}}, once, nullptr, nullptr,
         expect::interactable},
        {"expect slider", {{A::Object, "OBJECT"}, {A::Number, "VALUE"}}, once, nullptr, nullptr, expect::slider},
        {"expect pref", {{A::Text, "KEY"}, {A::PrefExpect, "VALUE|absent"}}, once, nullptr, nullptr, expect::pref},
        {"expect const", {{A::Text, "NAME"}, {A::Value, "VALUE"}}, once, nullptr, nullptr, expect::sharedValue},
        {"expect timescale", {{A::Number, "VALUE"}}, once, nullptr, nullptr, expect::timescale},
        {"expect field", {{A::Field, "[PATH@]TYPE.FIELD"}, {A::Value, "VALUE"}}, once, nullptr, nullptr,
         expect::field},
        {"expect event", {{A::Text, "\"ID\""}}, once, nullptr, nullptr, expect::event},
        {"expect no event", {{A::Text, "\"ID\""}}, once, nullptr, nullptr, expect::noEvent},
        {"expect event prefix", {{A::Text, "\"TEXT\""}}, once, nullptr, nullptr, expect::eventPrefix},
        {"expect events", {{A::Text, "\"ID\""}}, ScriptRepeat::OneOrMore, nullptr, nullptr, expect::events},
        {"expect progression",
         {{A::Choice, "start|complete|fail", "start|complete|fail"}, {A::Text, "P1"}, {A::Text, "P2"},
          {A::Int, "SCORE"}},
         once, nullptr, nullptr, expect::progression},
        {"expect adevent", {{A::Text, "ACTION"}, {A::Text, "TYPE"}, {A::Text, "NETWORK"}, {A::Text, "PLACEMENT"}},
         once, nullptr, nullptr, expect::adEvent},
        {"expect log", {{A::Text, "\"SUBSTRING\""}}, once, nullptr, nullptr, expect::logLine},
        {"expect no log", {{A::Text, "\"SUBSTRING\""}}, once, nullptr, nullptr, expect::noLogLine},
        {"expect ad",
         {{A::Choice, "FORMAT", "banner|mrec|interstitial|rewarded|rewardedinterstitial|consent"}, {A::Text, "STATE"}},
         once, checkExpectAd, nullptr, expect::ad},
        {"expect opened", {{A::Text, "\"ADDRESS\""}}, once, nullptr, nullptr, expect::opened},
        {"expect no opened", {}, once, nullptr, nullptr, expect::noOpened},
    };
    return table;
}

const ScriptCommandSpec* findScriptCommand(const std::string& name) {
    // Compares the whole name, case included, so "expect event" does not find "expect event
    // prefix"; the caller has to pass all the words of the command, joined by single spaces. An
    // unknown name gives null.
    for (const ScriptCommandSpec& s : scriptCommands())
        if (name == s.name) return &s;
    return nullptr;
}

bool changesGameFromOutside(const std::string& n) {
    // Matched by text against the names in the table: a command renamed there but not here would
    // silently start to answer false. Only listed names count, so click, key, hold, "set ads" and
    // restart answer false, as do the expectations.
    return n == "call" || n == "teleport" || n == "set const" || n == "set pref" || n == "autopilot" ||
           n == "set clock" || n == "advance clock" || n == "set net" || n == "load" || n == "app" || n == "set setting";
}

} // namespace siren
