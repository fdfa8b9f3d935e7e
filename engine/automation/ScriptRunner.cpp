/*
 * Steps through a parsed script in order and turns each command into a check or an action on the
 * host's game. run() hands every command to execute(), which either evaluates a condition once or
 * calls the handler from the command's table row; the returned Flow says go on, stop with success,
 * or fail. Handlers that take game time advance it through frame(), which builds the input from
 * the held axes and queued keys. A log sink fills log_ for the runner's whole life, while logMark_
 * and eventMark_ tell conditions where the current window begins. Handlers such as hold() and
 * key() rely on the parser having checked their arguments.
 */
#include "engine/automation/ScriptRunner.h"

#include <cmath>
#include <ostream>

#include "engine/automation/ConstRegistry.h"
#include "engine/automation/ObjectLookup.h"
#include "engine/automation/ScriptParser.h"
#include "engine/automation/ScriptDump.h"
#include "engine/automation/ScriptHost.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/ClockText.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/platform/SettingsService.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Button.h"

namespace siren {

namespace {

// Has to agree with the 1/60 s step the host takes, or every duration in a script would be off by
// the ratio.
constexpr double kFramesPerSecond = 60.0;

// Rounds to the nearest whole frame: 0.5 s is 30 frames, 0.01 s (0.6 of a frame) is 1, and 0.005 s
// (0.3) is none at all.
int64_t framesFor(double seconds) { return int64_t(std::llround(seconds * kFramesPerSecond)); }

// %g drops trailing zeros, so a limit of 30 reads "30" and 2.5 reads "2.5" in messages.
std::string secondsText(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", s);
    return buf;
}

} // namespace

// The sink holds `this`, so the runner must stay at one address while it is registered. Each line
// gets the next sequence number, starting at 1, and its level as a prefix, so a script can match
// on "error: " or "warning: ".
ScriptRunner::ScriptRunner(ScriptHost& host, std::ostream& errors) : host_(host), errors_(errors) {
    sink_ = Log::addSink([this](LogLevel level, const std::string& line) {
        const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
        log_.push_back(ScriptLogLine{nextLogSeq_++, prefix + line});
    });
}

// Without this the log would go on calling a lambda that points at a destroyed runner.
ScriptRunner::~ScriptRunner() { Log::removeSink(sink_); }

// Null both when the host offers no such provider and when there is no vehicle right now;
// teleport() looks at the provider itself to tell the two apart.
GameObject* ScriptRunner::playerVehicle() {
    const ScriptProviders& p = host_.providers();
    return p.playerVehicle ? p.playerVehicle() : nullptr;
}

// Built anew for each evaluation, so a condition is judged with the marks and log as they stand at
// that moment.
ConditionContext ScriptRunner::context() { return ConditionContext{host_, log_, logMark_, eventMark_}; }

// Keeps a pointer to `script`, not a copy, so it must outlive the run. The position is a member
// because runFrames() uses it to count the commands still to come.
int ScriptRunner::run(const Script& script) {
    script_ = &script;
    for (index_ = 0; index_ < script.commands.size(); ++index_) {
        const ScriptCommand& c = script.commands[index_];
        // The world is asked for again before each command instead of being held in a reference,
        // so a command works on the one the host has at that point.
        host_.world().makeCurrent();
        Flow f = execute(c);
        if (f == Flow::Fail) return 1;
        if (f == Flow::Stop) return 0;
    }
    return 0;
}

// For `until` the name shown is the condition's without its first word: "expect no log" becomes
// "until no log". A name with no space stays whole, since npos + 1 wraps to 0. Needs script_, so
// it can be called only once run() has begun.
ScriptRunner::Flow ScriptRunner::fail(const ScriptCommand& c, const std::string& what) {
    std::string name = c.condition ? "until " + c.condition->name.substr(c.condition->name.find(' ') + 1) : c.name;
    // Names and texts in `what` come from the script or the game: never echoed raw to a terminal.
    errors_ << printableForLog(script_->file + ":" + std::to_string(c.line) + ": " + name + ": " + what, 2000) << "\n";
    errors_.flush();
    return Flow::Fail;
}

bool ScriptRunner::frame() {
    InputState in;
    in.axes = axes_;
    // Keys queued between two frames go down together, and the same key queued twice is still one
    // press.
    for (Action a : pressNext_) in.down[size_t(a)] = true;
    pressNext_.clear(); // released on the next frame
    host_.step(in);
    ++framesRun_;
    // The frame in which the game asks to quit has been run and counted; the host is then shut
    // down with the same call the `quit` command makes.
    if (host_.quitRequested()) {
        host_.quit();
        gameQuit_ = true;
        return false;
    }
    return true;
}

// A count of 0 runs nothing and succeeds.
ScriptRunner::Flow ScriptRunner::runFrames(const ScriptCommand& c, int64_t count) {
    for (int64_t k = 0; k < count; ++k) {
        if (frame()) continue;
        // A game that quits during the script's last command ends the run as a success, even with
        // frames of that command left. Earlier it is a failure: in a script of 5 commands,
        // quitting at index_ 2 leaves 5 - 2 - 1 = 2 unrun.
        size_t left = script_->commands.size() - index_ - 1;
        if (left == 0) return Flow::Stop;
        return fail(c, "the game quit on its own during this command, with " + std::to_string(left) +
                           " command(s) still to run");
    }
    return Flow::Next;
}

void ScriptRunner::newWindow() {
    // The number of the last line recorded so far: after 4 lines nextLogSeq_ is 5 and the mark is
    // 4. Before any line it is 0.
    logMark_ = nextLogSeq_ - 1;
    // Takes the highest sequence number among the events, so their order in the list does not
    // matter; with no events or no provider the mark is 0.
    eventMark_ = 0;
    const auto& p = host_.providers();
    if (p.analyticsEvents)
        for (const ScriptEvent& e : p.analyticsEvents()) eventMark_ = std::max(eventMark_, e.sequence);
}

ScriptRunner::Flow ScriptRunner::execute(const ScriptCommand& c) {
    if (!c.spec) return fail(c, "unknown command");
    // A condition used as a command is judged once, on the spot, with no frame run; waiting for it
    // to come true is what `until` is for.
    if (c.spec->isCondition()) {
        ConditionContext ctx = context();
        Outcome o = evaluateCondition(c, ctx);
        return o.holds ? Flow::Next : fail(c, o.describe());
    }
    // The host is told before and after such a command. The second call gets true only for Next,
    // so a command that stops the run is reported like one that failed.
    const bool outside = changesGameFromOutside(c.name);
    if (outside)
        if (const auto& told = host_.providers().commandStarting) told(c);
    Flow f = (this->*c.spec->run)(c);
    if (outside)
        if (const auto& told = host_.providers().commandRan) told(c, f == Flow::Next);
    return f;
}

// ---- time -----------------------------------------------------------------------------------

ScriptRunner::Flow ScriptRunner::wait(const ScriptCommand& c) { return runFrames(c, framesFor(scriptNumberArg(c, 0))); }

// Takes the count as it is, with no conversion from seconds: 60 is one second of game time.
ScriptRunner::Flow ScriptRunner::frames(const ScriptCommand& c) { return runFrames(c, int64_t(scriptNumberArg(c, 0))); }

// The condition is checked before the first frame, so one that already holds costs no game time. A
// limit of 0.5 s gives limit = 30: up to 30 frames and 31 checks, the last one after the final
// frame.
ScriptRunner::Flow ScriptRunner::until(const ScriptCommand& c) {
    const ScriptCommand& cond = *c.condition;
    int64_t limit = framesFor(c.withinSeconds);
    for (int64_t k = 0;; ++k) {
        ConditionContext ctx = context();
        Outcome o = evaluateCondition(cond, ctx);
        if (o.holds) return Flow::Next;
        // A condition that cannot be evaluated fails at once instead of using up the time limit.
        if (o.unavailable) return fail(c, o.message);
        if (k == limit) {
            std::string within = " within " + secondsText(c.withinSeconds) + " s";
            return fail(c, o.message.empty() ? "expected " + o.expected + within + ", seen " + o.seen
                                             : o.message + " (after " + secondsText(c.withinSeconds) + " s)");
        }
        // Unlike in runFrames(), a quit here is a failure even on the script's last command,
        // because the condition has not been seen to hold; it is not checked again after the
        // quitting frame.
        if (!frame()) return fail(c, "the game quit on its own before the condition held");
    }
}

ScriptRunner::Flow ScriptRunner::hold(const ScriptCommand& c) {
    // The axis name is dereferenced with no test because a script with an unknown name does not
    // get past the parser.
    Axis axis = *axisFromName(c.args[0].text);
    axes_[size_t(axis)] = float(scriptNumberArg(c, 1));
    Flow f = runFrames(c, framesFor(scriptNumberArg(c, 2)));
    // Reset whatever the outcome, so that later frames see a neutral axis. As this is done before
    // hold() returns, a script holds one axis at a time.
    axes_[size_t(axis)] = 0;
    return f;
}

// ---- the player's input -----------------------------------------------------------------------

ScriptRunner::Flow ScriptRunner::click(const ScriptCommand& c) {
    // Each state that would keep a player from pressing the button has its own message, so the
    // script's failure names the cause. The click is then made directly on the component, without
    // a frame or any pointer input.
    ObjectLookup found = lookupObject(host_.world(), c.args[0].text, playerVehicle());
    if (!found.object) return fail(c, found.error);
    Button* b = found.object->getComponent<Button>();
    if (!b) return fail(c, "expected a button on '" + found.object->path() + "', seen none");
    // Asks about the whole hierarchy: a button that is itself active under an inactive parent is
    // refused too.
    if (!found.object->activeInHierarchy()) return fail(c, "expected an active button, seen it inactive");
    if (!b->enabled()) return fail(c, "expected an enabled button, seen its Button disabled");
    if (!b->interactable) return fail(c, "expected an interactable button, seen interactable false");
    b->click();
    return Flow::Next;
}

ScriptRunner::Flow ScriptRunner::key(const ScriptCommand& c) {
    // Only queued here; the press reaches the game in the next frame some later command runs. A
    // `key` with no wait, frames, until or hold after it has no effect, and a restart drops it.
    pressNext_.push_back(*actionFromName(c.args[0].text));
    return Flow::Next;
}

ScriptRunner::Flow ScriptRunner::autopilot(const ScriptCommand& c) {
    const ScriptProviders& p = host_.providers();
    if (!p.autopilot) return fail(c, "not available: autopilot");
    p.autopilot(c.args[0].text == "on");
    return Flow::Next;
}

// ---- the world outside: clock, network, ads -----------------------------------------------------

ScriptRunner::Flow ScriptRunner::setClock(const ScriptCommand& c) {
    HeadlessPlatform* headless = host_.providers().headless;
    if (!headless) return fail(c, "not available: clock control (needs the headless platform)");
    ClockDateTime dt;
    std::string why;
    // The result is not looked at because the text was already checked when the script was parsed.
    parseClockDateTime(c.args[0].text, dt, why);
    headless->setNow(clockInstant(dt, *headless));
    return Flow::Next;
}

ScriptRunner::Flow ScriptRunner::advanceClock(const ScriptCommand& c) {
    HeadlessPlatform* headless = host_.providers().headless;
    if (!headless) return fail(c, "not available: clock control (needs the headless platform)");
    std::chrono::milliseconds d{};
    std::string why;
    parseClockDuration(c.args[0].text, d, why);
    // Has to come before the advance, so that a refused command leaves the clock where it was.
    if (!clockAdvanceFits(headless->now(), d))
        return fail(c, "the clock would pass the end of " + std::to_string(kClockLastYear));
    headless->advance(d);
    return Flow::Next;
}

ScriptRunner::Flow ScriptRunner::setNet(const ScriptCommand& c) {
    HeadlessPlatform* headless = host_.providers().headless;
    if (!headless) return fail(c, "not available: network answers (needs the headless platform)");
    headless->setReachability(c.args[0].text == "online" ? Reachability::ViaLocalAreaNetwork
                                                         : Reachability::NotReachable);
    return Flow::Next;
}

ScriptRunner::Flow ScriptRunner::setAds(const ScriptCommand& c) {
    const ScriptAds* ads = host_.providers().ads;
    if (!ads) return fail(c, "not available: ad network");
    std::string why;
    // `why` stays empty when the host has no `set` hook, or when the hook refuses without a
    // reason; the general message covers both.
    if (!ads->set || !ads->set(c.args[0].text, scriptNumberArg(c, 1), why))
        return fail(c, why.empty() ? "not available: ad network" : why);
    return Flow::Next;
}

ScriptRunner::Flow ScriptRunner::adOnScreen(const ScriptCommand& c) {
    const ScriptAds* ads = host_.providers().ads;
    if (!ads) return fail(c, "not available: ad network");
    // A missing hook and a hook that returns false are different failures: the first means the
    // host cannot do this, the second that no ad was showing.
    const auto& fn = c.args[0].text == "finish" ? ads->finish : ads->close;
    if (!fn) return fail(c, "not available: ad network");
    if (!fn()) return fail(c, "expected a full-screen ad on screen, seen none");
    return Flow::Next;
}

// ---- stored and shared values, scenes, operations ---------------------------------------------------

ScriptRunner::Flow ScriptRunner::appLifecycle(const ScriptCommand& c) {
    const ScriptProviders& p = host_.providers();
    if (!p.appLifecycle) return fail(c, "not available: the app's lifecycle");
    // The provider gets true for going to the background and false for coming back.
    p.appLifecycle(c.args[0].text == "background");
    return Flow::Next;
}

ScriptRunner::Flow ScriptRunner::setSetting(const ScriptCommand& c) {
    const ScriptProviders& p = host_.providers();
    if (!p.settings) return fail(c, "not available: player settings");
    std::string why;
    if (!setSettingByName(*p.settings, c.args[0].text, c.args[1].text, why)) return fail(c, why);
    return Flow::Next;
}

ScriptRunner::Flow ScriptRunner::setConst(const ScriptCommand& c) {
    const ConstRegistry* consts = host_.providers().consts;
    if (!consts) return fail(c, "not available: shared values");
    std::string why;
    if (!consts->set(c.args[0].text, c.args[1].text, why)) return fail(c, why);
    return Flow::Next;
}

ScriptRunner::Flow ScriptRunner::load(const ScriptCommand& c) {
    host_.world().loadScene(c.args[0].text);
    return Flow::Next;
}

ScriptRunner::Flow ScriptRunner::setPref(const ScriptCommand& c) {
    PreferenceStore* prefs = host_.world().prefs();
    if (!prefs) return fail(c, "not available: preference store");
    const ScriptToken& v = c.args[1];
    // The quotes choose the stored type: "5" in quotes is saved as a string, a bare 5 as an
    // integer.
    if (v.quoted) {
        prefs->setString(c.args[0].text, v.text);
    } else {
        int i = 0;
        parseScriptInt(v.text, i);
        prefs->setInt(c.args[0].text, i);
    }
    // Saved straight away rather than left for later. When the save fails, the new value is
    // already set in the store in memory.
    if (!prefs->save()) return fail(c, "expected the preferences saved, seen the save fail (see the log)");
    return Flow::Next;
}

ScriptRunner::Flow ScriptRunner::call(const ScriptCommand& c) {
    ComponentLookup found = lookupOneComponent(host_.world(), c.args[0].text, playerVehicle());
    if (!found.component) return fail(c, found.error);
    const OpInfo* op = found.component->type().op(c.args[1].text);
    // The message lists the component's operations, such as "reset, start", so a mistyped name can
    // be put right without opening the code.
    if (!op) {
        std::string names;
        for (auto& o : found.component->type().ops) names += (names.empty() ? "" : ", ") + o.name;
        return fail(c, c.args[0].text + " has no operation '" + c.args[1].text + "' (operations: " +
                           (names.empty() ? "none" : names) + ")");
    }
    // The first two arguments are the target and the operation, so a command with 3 arguments
    // gives the operation 1. An operation takes at most one value.
    size_t given = c.args.size() - 2;
    size_t wanted = op->arg == ValueKind::None ? 0 : 1;
    if (given != wanted)
        return fail(c, c.args[1].text + " takes " + (wanted ? std::string("one ") + valueKindName(op->arg) : "no") +
                           " argument, got " + std::to_string(given));
    auto aKind = [&] { return std::string(op->arg == ValueKind::Int ? "an " : "a ") + valueKindName(op->arg); };
    Value arg;
    if (wanted) {
        const ScriptToken& t = c.args[2];
        double d = 0;
        int i = 0;
        bool ok = true;
        // The operation's declared kind decides how the word is read. Bool, Int and Float refuse
        // quoted text, so "true" in quotes is not a bool; the remaining kinds take the text as a
        // string, quoted or not.
        switch (op->arg) {
        case ValueKind::Bool:
            ok = !t.quoted && (t.text == "true" || t.text == "false");
            arg = Value::ofBool(t.text == "true");
            break;
        case ValueKind::Int:
            ok = !t.quoted && parseScriptInt(t.text, i);
            arg = Value::ofInt(i);
            break;
        case ValueKind::Float:
            ok = !t.quoted && parseScriptNumber(t.text, d);
            arg = Value::ofFloat(float(d));
            break;
        default: arg = Value::ofString(t.text); break;
        }
        // Must stay ahead of the call: after a failed parse `arg` holds a value that was not in
        // the script.
        if (!ok) return fail(c, c.args[1].text + " takes " + aKind() + ", got '" + t.text + "'");
    }
    // An operation that takes no argument is handed a default-constructed Value.
    op->call(*found.component, arg);
    return Flow::Next;
}

ScriptRunner::Flow ScriptRunner::teleport(const ScriptCommand& c) {
    const ScriptProviders& p = host_.providers();
    GameObject* vehicle = playerVehicle();
    if (!vehicle) return fail(c, p.playerVehicle ? "expected a player vehicle, seen none" : "not available: player vehicle");
    ObjectLookup found = lookupObject(host_.world(), c.args[0].text, vehicle);
    if (!found.object) return fail(c, found.error);
    // Face the target's forward direction, kept level so the car lands on its wheels.
    Vec3 f = found.object->forward();
    f.y = 0;
    // A forward of (0.6, 0.8, 0) is flattened to (0.6, 0, 0) and normalized to (1, 0, 0). A target
    // facing straight up or down leaves nearly no length, which cannot be normalized, so the
    // vehicle keeps its own rotation.
    Quat rot = glm::length(f) > 1e-4f ? lookRotation(glm::normalize(f)) : vehicle->rotation();
    // The host's own way of placing a vehicle comes first; setting the transform directly is the
    // fallback.
    if (p.placeVehicle) p.placeVehicle(*vehicle, found.object->position(), rot);
    else vehicle->setPositionAndRotation(found.object->position(), rot);
    return Flow::Next;
}

// ---- the program, and what a run leaves behind ----------------------------------------------------

ScriptRunner::Flow ScriptRunner::quit(const ScriptCommand&) {
    host_.quit();
    // Stop makes run() return 0, and commands after this one are not run.
    return Flow::Stop;
}

ScriptRunner::Flow ScriptRunner::restart(const ScriptCommand& c) {
    // Input meant for the old program must not reach the new one.
    pressNext_.clear();
    axes_ = {};
    // Set before the host starts again, so that lines logged during startup fall inside the new
    // window. log_ and the sequence numbers carry on across the restart.
    logMark_ = nextLogSeq_ - 1;
    std::string why;
    if (!host_.restart(why)) return fail(c, "could not start again: " + why);
    // A fresh program: its analytics list starts empty; what it logged while starting counts.
    eventMark_ = 0;
    return Flow::Next;
}

ScriptRunner::Flow ScriptRunner::mark(const ScriptCommand&) {
    newWindow();
    return Flow::Next;
}

ScriptRunner::Flow ScriptRunner::screenshot(const ScriptCommand& c) {
    std::string why;
    if (!host_.screenshot(c.args[0].text, why)) return fail(c, why);
    return Flow::Next;
}

ScriptRunner::Flow ScriptRunner::dump(const ScriptCommand& c) {
    std::string why;
    // No frame is run first, so the dump shows the world as the previous command left it.
    if (!writeWorldDump(host_.world(), host_.providers(), c.args[0].text, why)) return fail(c, why);
    return Flow::Next;
}

int runScriptFile(const std::string& file, ScriptHost& host, std::ostream& errors) {
    Script script;
    std::string error;
    if (!readScriptFile(file, script, error)) {
        errors << error << "\n";
        return 2;
    }
    // Created only after the file has parsed. Lines logged before this point are not in the
    // runner's log, so a script's log expectations cannot see them.
    ScriptRunner runner(host, errors);
    return runner.run(script);
}

} // namespace siren
