/*
 * Evaluates the expectations of a script against the running program and words the answer for the
 * failure message. evaluateCondition passes a command to the evaluator of its table row; the
 * evaluators in `expect` read the world, the analytics reports or the log through
 * ConditionContext, and the helpers above them hold the lookups and comparisons they share. The
 * answer is an Outcome that holds, a mismatch with expected and seen texts, or an error when the
 * question itself cannot be asked. Evaluators index `args` without checking its size, so they
 * depend on the parser having enforced the row's argument count and forms first.
 */
#include "engine/automation/ScriptConditions.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/automation/ConstRegistry.h"
#include "engine/automation/ObjectLookup.h"
#include "engine/automation/ScriptCommands.h"
#include "engine/automation/ScriptHost.h"
#include "engine/automation/ScriptParser.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace siren {

namespace {

// Needed because world values are floats while scripts are read as doubles: a slider at 0.3f is
// about 0.30000001 as a double and would never equal a written 0.3.
constexpr double kTolerance = 1e-4;
constexpr size_t kSeenItems = 5;

// Adds the quotes without escaping what is inside. `pref` also relies on them to tell a text from
// a number.
std::string quote(const std::string& s) { return "\"" + s + "\""; }

std::string num(double v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.7g", v);
    return buf;
}

// The sizes are compared first because this form of std::equal reads as many characters of `b` as
// `a` has. The cast to unsigned char matters as well: tolower is undefined for negative values,
// which a plain char can hold for non-ASCII bytes.
bool equalsIgnoreCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Null both when the program gives no playerVehicle provider and when that provider returns null;
// the callers hand the result to the lookup either way.
GameObject* player(ScriptHost& host) {
    const auto& p = host.providers();
    return p.playerVehicle ? p.playerVehicle() : nullptr;
}

// The last few items of a list, for "seen ...".
std::string tail(const std::vector<std::string>& items, const char* none) {
    // `none` replaces an empty list, so the message says for example "no log lines" rather than
    // ending in nothing.
    if (items.empty()) return none;
    std::string s;
    // With 7 items and a limit of 5, `from` is 2: the text starts with "... " and lists the third
    // to the seventh item. With 5 or fewer, `from` is 0 and the whole list stands without the
    // dots.
    size_t from = items.size() > kSeenItems ? items.size() - kSeenItems : 0;
    if (from) s = "... ";
    for (size_t k = from; k < items.size(); ++k) s += (k > from ? ", " : "") + items[k];
    return s;
}

// The object an object expectation is about; null with the outcome to give when it cannot be found.
GameObject* conditionObject(const ScriptCommand& c, ConditionContext& ctx, Outcome& failed) {
    // The name is taken from the first argument, so a command using this helper must have its
    // object there. `failed` is written only when the result is null, and callers return it only
    // then.
    ObjectLookup found = lookupObject(ctx.host.world(), c.args[0].text, player(ctx.host));
    if (!found.object) failed = Outcome::error(found.error);
    return found.object;
}

// The analytics reports since the last `mark` (pointing into `all`); false with the outcome to give
// when the program keeps none.
bool reportsSince(ConditionContext& ctx, std::vector<ScriptEvent>& all, std::vector<const ScriptEvent*>& since,
                  Outcome& failed) {
    const auto& p = ctx.host.providers();
    if (!p.analyticsEvents) {
        // The opening words "not available:" are a contract: Outcome::error looks for exactly that
        // prefix to set `unavailable`, which tells a missing subsystem from a check that may still
        // come true.
        failed = Outcome::error("not available: analytics");
        return false;
    }
    // `since` receives addresses of elements of `all`, so the caller must keep `all` alive and
    // unchanged while it uses them. That is why each caller declares both vectors side by side.
    all = p.analyticsEvents();
    for (const ScriptEvent& e : all)
        if (e.sequence > ctx.eventMark) since.push_back(&e);
    return true;
}

// Only for messages: leaves out progression and ad reports, so a failed event check lists the ids
// it could have matched.
std::vector<std::string> customIds(const std::vector<const ScriptEvent*>& since) {
    std::vector<std::string> ids;
    for (const ScriptEvent* e : since)
        if (e->kind == ScriptEvent::Kind::Custom) ids.push_back(quote(e->id));
    return ids;
}

// expect event / expect no event / expect event prefix.
Outcome customEvent(const ScriptCommand& c, ConditionContext& ctx, bool prefix, bool absent) {
    std::vector<ScriptEvent> all;
    std::vector<const ScriptEvent*> since;
    Outcome failed;
    // Comes before `absent` is looked at, so "expect no event" also fails when there is no
    // analytics provider, instead of passing because nothing was seen.
    if (!reportsSince(ctx, all, since, failed)) return failed;
    const std::string& a0 = c.args[0].text;
    bool any = false;
    // rfind with position 0 can match only at the start, which makes it a prefix test that does
    // not scan the rest of the id. For the prefix "level_", "level_2" matches and "my_level_2"
    // does not.
    for (const ScriptEvent* e : since)
        if (e->kind == ScriptEvent::Kind::Custom && (prefix ? e->id.rfind(a0, 0) == 0 : e->id == a0)) any = true;
    if (absent) return any ? Outcome::fail("no event " + quote(a0), "it") : Outcome::ok();
    if (any) return Outcome::ok();
    return Outcome::fail(std::string(prefix ? "an event starting with " : "event ") + quote(a0),
                         tail(customIds(since), "no custom events"));
}

// expect progression / expect adevent: compare the fields; names of statuses, actions and types
// ignore case.
Outcome fieldsEvent(const ScriptCommand& c, ConditionContext& ctx, bool progression) {
    std::vector<ScriptEvent> all;
    std::vector<const ScriptEvent*> since;
    Outcome failed;
    if (!reportsSince(ctx, all, since, failed)) return failed;
    ScriptEvent::Kind kind = progression ? ScriptEvent::Kind::Progression : ScriptEvent::Kind::Ad;
    // The number of leading fields compared without case: the status for a progression, the action
    // and the type for an ad event. The fields after them, such as the network and the placement,
    // must match exactly.
    size_t caseless = progression ? 1 : 2;
    std::vector<std::string> seen;
    for (const ScriptEvent* e : since) {
        if (e->kind != kind) continue;
        std::string text;
        for (auto& f : e->fields) text += (text.empty() ? "" : " ") + f;
        // Noted before the size check, so a report with too few or too many fields still shows up
        // in the failure message.
        seen.push_back(text);
        // Also protects the loop below, which indexes both lists with the same `k`.
        if (e->fields.size() != c.args.size()) continue;
        bool match = true;
        for (size_t k = 0; k < c.args.size() && match; ++k)
            match = k < caseless ? equalsIgnoreCase(e->fields[k], c.args[k].text) : e->fields[k] == c.args[k].text;
        if (match) return Outcome::ok();
    }
    std::string want;
    for (auto& a : c.args) want += (want.empty() ? "" : " ") + a.text;
    return Outcome::fail(std::string(progression ? "progression " : "ad event ") + want,
                         tail(seen, progression ? "no progression events" : "no ad events"));
}

// The first matching line after the mark decides both forms: its presence satisfies the plain
// check and is quoted as the offender by the negative one. The search covers the whole stored
// text, so a needle may include the "warning: " or "error: " in front.
Outcome logCondition(const ScriptCommand& c, ConditionContext& ctx, bool absent) {
    const std::string& needle = c.args[0].text;
    const ScriptLogLine* hit = nullptr;
    std::vector<std::string> lines;
    for (const ScriptLogLine& l : ctx.log) {
        // The mark itself is excluded: with logMark 10, the first line considered has sequence 11.
        if (l.sequence <= ctx.logMark) continue;
        lines.push_back(quote(l.text));
        if (!hit && l.text.find(needle) != std::string::npos) hit = &l;
    }
    if (absent) return hit ? Outcome::fail("no log line containing " + quote(needle), quote(hit->text)) : Outcome::ok();
    return hit ? Outcome::ok() : Outcome::fail("a log line containing " + quote(needle), tail(lines, "no log lines"));
}

// Every address opened since the program started; false with the outcome when nobody keeps them.
bool addressesOpened(ConditionContext& ctx, std::vector<std::string>& out, Outcome& failed) {
    const auto& p = ctx.host.providers();
    if (!p.openedAddresses) {
        failed = Outcome::error("not available: opened addresses");
        return false;
    }
    out = p.openedAddresses();
    return true;
}

} // namespace

// "1" and "1.0" are the same, and so are "2" and "2.00005". When either side is not a finite
// number the texts must be identical, so "on" matches only "on".
bool sameValueText(const std::string& expected, const std::string& seen) {
    double a = 0, b = 0;
    if (parseScriptNumber(expected, a) && parseScriptNumber(seen, b)) return std::abs(a - b) <= kTolerance;
    return expected == seen;
}

Outcome evaluateCondition(const ScriptCommand& c, ConditionContext& ctx) {
    // A command that was not filled in by the parser has no `spec`, and the row of an action has
    // no evaluator; both end in the error below rather than a call through null.
    if (c.spec && c.spec->evaluate) return c.spec->evaluate(c, ctx);
    return Outcome::error("'" + c.name + "' is not a condition");
}

namespace expect {

Outcome active(const ScriptCommand& c, ConditionContext& ctx) {
    Outcome failed;
    GameObject* o = conditionObject(c, ctx, failed);
    if (!o) return failed;
    // activeInHierarchy decides; activeSelf serves only to tell the reader whether the object or
    // one of its parents is switched off.
    return o->activeInHierarchy() ? Outcome::ok()
                                  : Outcome::fail("active", o->activeSelf() ? "inactive (a parent is inactive)" : "inactive");
}

// Does its own lookup instead of using conditionObject, because here an unknown name is a pass: an
// object that is not in the world counts as inactive. Other lookup failures remain errors.
Outcome inactive(const ScriptCommand& c, ConditionContext& ctx) {
    ObjectLookup found = lookupObject(ctx.host.world(), c.args[0].text, player(ctx.host));
    if (found.unknown) return Outcome::ok();
    if (!found.object) return Outcome::error(found.error);
    if (!found.object->activeInHierarchy()) return Outcome::ok();
    return Outcome::fail("inactive", "active");
}

// The arguments are the object, x, y, z and the allowed distance. The limit is inclusive, so an
// object exactly 5 m away satisfies 5.
Outcome near(const ScriptCommand& c, ConditionContext& ctx) {
    Outcome failed;
    GameObject* o = conditionObject(c, ctx, failed);
    if (!o) return failed;
    Vec3 want(float(scriptNumberArg(c, 1)), float(scriptNumberArg(c, 2)), float(scriptNumberArg(c, 3)));
    Vec3 at = o->position();
    double d = glm::length(at - want);
    if (d <= scriptNumberArg(c, 4)) return Outcome::ok();
    return Outcome::fail("within " + num(scriptNumberArg(c, 4)) + " m of (" + num(want.x) + ", " + num(want.y) + ", " +
                             num(want.z) + ")",
                         "(" + num(at.x) + ", " + num(at.y) + ", " + num(at.z) + "), " + num(d) + " m away");
}

Outcome text(const ScriptCommand& c, ConditionContext& ctx) {
    Outcome failed;
    GameObject* o = conditionObject(c, ctx, failed);
    if (!o) return failed;
    // A text on the object itself wins. Otherwise a single text among its children is taken, which
    // lets a script name a button and check its label; with several the choice would be arbitrary,
    // so none is taken.
    Text* t = o->getComponent<Text>();
    if (!t) {
        std::vector<Text*> inside;
        o->getComponentsInChildren<Text>(inside);
        if (inside.size() == 1) t = inside[0];
    }
    if (!t) return Outcome::error("'" + o->path() + "' has no text element");
    return t->text == c.args[1].text ? Outcome::ok() : Outcome::fail(quote(c.args[1].text), quote(t->text));
}

Outcome interactable(const ScriptCommand& c, ConditionContext& ctx) {
    Outcome failed;
    GameObject* o = conditionObject(c, ctx, failed);
    if (!o) return failed;
    // Anything other than "true" reads as false here, so the true/false form has to be enforced by
    // the argument's kind in the table.
    bool want = c.args[1].text == "true";
    bool is = false;
    // Reads the component's own flag and nothing else: whether the object is active is a separate
    // question, answered by `active`. A Button is preferred when the object has a Slider too.
    if (Button* b = o->getComponent<Button>()) is = b->interactable;
    else if (Slider* s = o->getComponent<Slider>()) is = s->interactable;
    else return Outcome::error("'" + o->path() + "' has no button");
    return is == want ? Outcome::ok() : Outcome::fail(want ? "true" : "false", is ? "true" : "false");
}

Outcome slider(const ScriptCommand& c, ConditionContext& ctx) {
    Outcome failed;
    GameObject* o = conditionObject(c, ctx, failed);
    if (!o) return failed;
    Slider* s = o->getComponent<Slider>();
    if (!s) return Outcome::error("'" + o->path() + "' has no slider");
    return std::abs(double(s->value) - scriptNumberArg(c, 1)) <= kTolerance ? Outcome::ok()
                                                                    : Outcome::fail(num(scriptNumberArg(c, 1)), num(s->value));
}

Outcome scene(const ScriptCommand& c, ConditionContext& ctx) {
    const std::string& seen = ctx.host.world().activeSceneName();
    // An empty scene name is shown as "none", so the message does not end in a blank.
    return seen == c.args[0].text ? Outcome::ok() : Outcome::fail(c.args[0].text, seen.empty() ? "none" : seen);
}

Outcome timescale(const ScriptCommand& c, ConditionContext& ctx) {
    float s = ctx.host.world().timeScale();
    return std::abs(double(s) - scriptNumberArg(c, 0)) <= kTolerance ? Outcome::ok() : Outcome::fail(num(scriptNumberArg(c, 0)), num(s));
}

Outcome pref(const ScriptCommand& c, ConditionContext& ctx) {
    PreferenceStore* prefs = ctx.host.world().prefs();
    if (!prefs) return Outcome::error("not available: preference store");
    const std::string& key = c.args[0].text;
    const ScriptToken& want = c.args[1];
    std::string seen = "absent";
    bool isText = false;
    if (prefs->hasKey(key)) {
        // A key holds an int or a text; an int key reads as the default through getString.
        const std::string marker = "\x01no text\x01";
        std::string s = prefs->getString(key, marker);
        isText = s != marker;
        seen = isText ? quote(s) : std::to_string(prefs->getInt(key));
    }
    // Quotes are kept on both sides so that the kinds stay apart: a stored text "3" does not
    // satisfy an expected 3, and the quoted text "absent" differs from the bare word for a missing
    // key.
    std::string expected = want.quoted ? quote(want.text) : want.text;
    return expected == seen ? Outcome::ok() : Outcome::fail(expected, seen);
}

Outcome sharedValue(const ScriptCommand& c, ConditionContext& ctx) {
    const ConstRegistry* consts = ctx.host.providers().consts;
    if (!consts) return Outcome::error("not available: shared values");
    auto v = consts->get(c.args[0].text);
    if (!v) {
        std::string names;
        for (auto& name : consts->names()) names += (names.empty() ? "" : ", ") + name;
        // Lists the known names, so a misspelled one can be corrected from the message alone.
        return Outcome::error("no shared value '" + c.args[0].text + "' (known: " + names + ")");
    }
    return sameValueText(c.args[1].text, *v) ? Outcome::ok() : Outcome::fail(c.args[1].text, *v);
}

Outcome field(const ScriptCommand& c, ConditionContext& ctx) {
    std::string typeName, fieldName;
    splitFieldName(c.args[0].text, typeName, fieldName);
    // The lookup must yield one component; otherwise its own explanation becomes the outcome.
    ComponentLookup found = lookupOneComponent(ctx.host.world(), typeName, player(ctx.host));
    if (!found.component) return Outcome::error(found.error);
    const FieldInfo* info = found.component->type().field(fieldName);
    if (!info) {
        std::string names;
        for (auto& f : found.component->type().fields) names += (names.empty() ? "" : ", ") + f.name;
        return Outcome::error(typeName + " has no field '" + fieldName + "' (fields: " + names + ")");
    }
    Value v = info->get(*found.component);
    std::string seen = valueToText(v);
    const std::string& want = c.args[1].text;
    // Only float fields get the numeric tolerance. Other kinds compare as text, so an integer
    // field showing 1 does not equal a written 1.0.
    bool same = info->kind == ValueKind::Float ? sameValueText(want, seen) : want == seen;
    return same ? Outcome::ok() : Outcome::fail(want, seen);
}

Outcome event(const ScriptCommand& c, ConditionContext& ctx) { return customEvent(c, ctx, false, false); }
Outcome noEvent(const ScriptCommand& c, ConditionContext& ctx) { return customEvent(c, ctx, false, true); }
Outcome eventPrefix(const ScriptCommand& c, ConditionContext& ctx) { return customEvent(c, ctx, true, false); }

Outcome events(const ScriptCommand& c, ConditionContext& ctx) {
    std::vector<ScriptEvent> all;
    std::vector<const ScriptEvent*> since;
    Outcome failed;
    if (!reportsSince(ctx, all, since, failed)) return failed;
    // `next` is the index of the id still waited for. For A B, the reports A, X, B move it 0, 1,
    // 1, 2 and the check holds; B, A leaves it at 1 and the message names B as missing. One report
    // advances it by one at most, so asking for A twice needs two reports of A.
    size_t next = 0;
    for (const ScriptEvent* e : since)
        if (next < c.args.size() && e->kind == ScriptEvent::Kind::Custom && e->id == c.args[next].text) ++next;
    if (next == c.args.size()) return Outcome::ok();
    std::string want;
    for (auto& a : c.args) want += (want.empty() ? "" : " ") + quote(a.text);
    return Outcome::fail("events " + want + " in this order (missing from " + quote(c.args[next].text) + ")",
                         tail(customIds(since), "no custom events"));
}

Outcome progression(const ScriptCommand& c, ConditionContext& ctx) { return fieldsEvent(c, ctx, true); }
Outcome adEvent(const ScriptCommand& c, ConditionContext& ctx) { return fieldsEvent(c, ctx, false); }

Outcome logLine(const ScriptCommand& c, ConditionContext& ctx) { return logCondition(c, ctx, false); }
Outcome noLogLine(const ScriptCommand& c, ConditionContext& ctx) { return logCondition(c, ctx, true); }

Outcome ad(const ScriptCommand& c, ConditionContext& ctx) {
    const ScriptAds* ads = ctx.host.providers().ads;
    if (!ads || !ads->state) return Outcome::error("not available: ad network");
    // The state is compared as the exact word the provider returns, and that word is also what the
    // message shows.
    std::string seen = ads->state(c.args[0].text);
    return seen == c.args[1].text ? Outcome::ok() : Outcome::fail(c.args[0].text + " " + c.args[1].text, seen);
}

Outcome opened(const ScriptCommand& c, ConditionContext& ctx) {
    std::vector<std::string> all;
    Outcome failed;
    if (!addressesOpened(ctx, all, failed)) return failed;
    // Only the latest address counts; an earlier match followed by another address fails. The mark
    // has no effect, as the list covers the whole time since the program started.
    if (!all.empty() && all.back() == c.args[0].text) return Outcome::ok();
    return Outcome::fail(quote(c.args[0].text), all.empty() ? "none opened" : quote(all.back()));
}

Outcome noOpened(const ScriptCommand&, ConditionContext& ctx) {
    std::vector<std::string> all;
    Outcome failed;
    if (!addressesOpened(ctx, all, failed)) return failed;
    // One address opened at any time since the start makes this fail, even if a `mark` came after
    // it.
    return all.empty() ? Outcome::ok() : Outcome::fail("no address opened", quote(all.back()));
}

} // namespace expect

} // namespace siren
