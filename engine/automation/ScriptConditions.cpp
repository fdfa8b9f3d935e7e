#include "engine/automation/ScriptConditions.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/automation/ConstRegistry.h"
#include "engine/automation/ObjectLookup.h"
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

constexpr double kTolerance = 1e-4;
constexpr size_t kSeenItems = 5;

std::string quote(const std::string& s) { return "\"" + s + "\""; }

std::string num(double v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.7g", v);
    return buf;
}

bool equalsIgnoreCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

GameObject* player(ScriptHost& host) {
    const auto& p = host.providers();
    return p.playerVehicle ? p.playerVehicle() : nullptr;
}

// The last few items of a list, for "seen ...".
std::string tail(const std::vector<std::string>& items, const char* none) {
    if (items.empty()) return none;
    std::string s;
    size_t from = items.size() > kSeenItems ? items.size() - kSeenItems : 0;
    if (from) s = "... ";
    for (size_t k = from; k < items.size(); ++k) s += (k > from ? ", " : "") + items[k];
    return s;
}

Outcome objectCondition(const ScriptCommand& c, ConditionContext& ctx) {
    World& world = ctx.host.world();
    ObjectLookup found = lookupObject(world, c.args[0].text, player(ctx.host));
    if (c.name == "expect inactive") {
        if (found.unknown) return Outcome::ok();
        if (!found.object) return Outcome::error(found.error);
        if (!found.object->activeInHierarchy()) return Outcome::ok();
        return Outcome::fail("inactive", "active");
    }
    if (!found.object) return Outcome::error(found.error);
    GameObject& o = *found.object;
    if (c.name == "expect active")
        return o.activeInHierarchy() ? Outcome::ok()
                                     : Outcome::fail("active", o.activeSelf() ? "inactive (a parent is inactive)" : "inactive");
    if (c.name == "expect near") {
        Vec3 want(float(scriptNumberArg(c, 1)), float(scriptNumberArg(c, 2)), float(scriptNumberArg(c, 3)));
        Vec3 at = o.position();
        double d = glm::length(at - want);
        if (d <= scriptNumberArg(c, 4)) return Outcome::ok();
        return Outcome::fail("within " + num(scriptNumberArg(c, 4)) + " m of (" + num(want.x) + ", " + num(want.y) + ", " +
                                 num(want.z) + ")",
                             "(" + num(at.x) + ", " + num(at.y) + ", " + num(at.z) + "), " + num(d) + " m away");
    }
    if (c.name == "expect text") {
        Text* t = o.getComponent<Text>();
        if (!t) {
            std::vector<Text*> inside;
            o.getComponentsInChildren<Text>(inside);
            if (inside.size() == 1) t = inside[0];
        }
        if (!t) return Outcome::error("'" + o.path() + "' has no text element");
        return t->text == c.args[1].text ? Outcome::ok() : Outcome::fail(quote(c.args[1].text), quote(t->text));
    }
    if (c.name == "expect interactable") {
        bool want = c.args[1].text == "true";
        bool is = false;
        if (Button* b = o.getComponent<Button>()) is = b->interactable;
        else if (Slider* s = o.getComponent<Slider>()) is = s->interactable;
        else return Outcome::error("'" + o.path() + "' has no button");
        return is == want ? Outcome::ok() : Outcome::fail(want ? "true" : "false", is ? "true" : "false");
    }
    if (c.name == "expect slider") {
        Slider* s = o.getComponent<Slider>();
        if (!s) return Outcome::error("'" + o.path() + "' has no slider");
        return std::abs(double(s->value) - scriptNumberArg(c, 1)) <= kTolerance ? Outcome::ok()
                                                                        : Outcome::fail(num(scriptNumberArg(c, 1)), num(s->value));
    }
    return Outcome::error("unhandled condition");
}

Outcome prefCondition(const ScriptCommand& c, ConditionContext& ctx) {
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
    std::string expected = want.quoted ? quote(want.text) : want.text;
    return expected == seen ? Outcome::ok() : Outcome::fail(expected, seen);
}

Outcome fieldCondition(const ScriptCommand& c, ConditionContext& ctx) {
    std::string typeName, fieldName;
    splitFieldName(c.args[0].text, typeName, fieldName);
    ComponentLookup found = lookupOneComponent(ctx.host.world(), typeName, player(ctx.host));
    if (!found.component) return Outcome::error(found.error);
    const FieldInfo* field = found.component->type().field(fieldName);
    if (!field) {
        std::string names;
        for (auto& f : found.component->type().fields) names += (names.empty() ? "" : ", ") + f.name;
        return Outcome::error(typeName + " has no field '" + fieldName + "' (fields: " + names + ")");
    }
    Value v = field->get(*found.component);
    std::string seen = valueToText(v);
    const std::string& want = c.args[1].text;
    bool same = field->kind == ValueKind::Float ? sameValueText(want, seen) : want == seen;
    return same ? Outcome::ok() : Outcome::fail(want, seen);
}

Outcome eventCondition(const ScriptCommand& c, ConditionContext& ctx) {
    const auto& p = ctx.host.providers();
    if (!p.analyticsEvents) return Outcome::error("not available: analytics");
    std::vector<ScriptEvent> all = p.analyticsEvents();
    std::vector<const ScriptEvent*> since;
    for (const ScriptEvent& e : all)
        if (e.sequence > ctx.eventMark) since.push_back(&e);
    std::vector<std::string> customIds;
    for (const ScriptEvent* e : since)
        if (e->kind == ScriptEvent::Kind::Custom) customIds.push_back(quote(e->id));
    const std::string& a0 = c.args[0].text;

    if (c.name == "expect event" || c.name == "expect no event" || c.name == "expect event prefix") {
        bool prefix = c.name == "expect event prefix";
        bool any = false;
        for (const ScriptEvent* e : since)
            if (e->kind == ScriptEvent::Kind::Custom && (prefix ? e->id.rfind(a0, 0) == 0 : e->id == a0)) any = true;
        if (c.name == "expect no event")
            return any ? Outcome::fail("no event " + quote(a0), "it") : Outcome::ok();
        if (any) return Outcome::ok();
        return Outcome::fail(std::string(prefix ? "an event starting with " : "event ") + quote(a0),
                             tail(customIds, "no custom events"));
    }
    if (c.name == "expect events") {
        size_t next = 0;
        for (const ScriptEvent* e : since)
            if (next < c.args.size() && e->kind == ScriptEvent::Kind::Custom && e->id == c.args[next].text) ++next;
        if (next == c.args.size()) return Outcome::ok();
        std::string want;
        for (auto& a : c.args) want += (want.empty() ? "" : " ") + quote(a.text);
        return Outcome::fail("events " + want + " in this order (missing from " + quote(c.args[next].text) + ")",
                             tail(customIds, "no custom events"));
    }
    // progression / adevent: compare the fields; names of statuses, actions and types ignore case.
    bool progression = c.name == "expect progression";
    ScriptEvent::Kind kind = progression ? ScriptEvent::Kind::Progression : ScriptEvent::Kind::Ad;
    size_t caseless = progression ? 1 : 2;
    std::vector<std::string> seen;
    for (const ScriptEvent* e : since) {
        if (e->kind != kind) continue;
        std::string text;
        for (auto& f : e->fields) text += (text.empty() ? "" : " ") + f;
        seen.push_back(text);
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

Outcome logCondition(const ScriptCommand& c, ConditionContext& ctx) {
    const std::string& needle = c.args[0].text;
    const ScriptLogLine* hit = nullptr;
    std::vector<std::string> lines;
    for (const ScriptLogLine& l : ctx.log) {
        if (l.sequence <= ctx.logMark) continue;
        lines.push_back(quote(l.text));
        if (!hit && l.text.find(needle) != std::string::npos) hit = &l;
    }
    if (c.name == "expect no log")
        return hit ? Outcome::fail("no log line containing " + quote(needle), quote(hit->text)) : Outcome::ok();
    return hit ? Outcome::ok() : Outcome::fail("a log line containing " + quote(needle), tail(lines, "no log lines"));
}

} // namespace

bool sameValueText(const std::string& expected, const std::string& seen) {
    double a = 0, b = 0;
    if (parseScriptNumber(expected, a) && parseScriptNumber(seen, b)) return std::abs(a - b) <= kTolerance;
    return expected == seen;
}

Outcome evaluateCondition(const ScriptCommand& c, ConditionContext& ctx) {
    const std::string& n = c.name;
    if (n == "expect active" || n == "expect inactive" || n == "expect near" || n == "expect text" ||
        n == "expect interactable" || n == "expect slider")
        return objectCondition(c, ctx);
    if (n == "expect scene") {
        const std::string& seen = ctx.host.world().activeSceneName();
        return seen == c.args[0].text ? Outcome::ok() : Outcome::fail(c.args[0].text, seen.empty() ? "none" : seen);
    }
    if (n == "expect timescale") {
        float s = ctx.host.world().timeScale();
        return std::abs(double(s) - scriptNumberArg(c, 0)) <= kTolerance ? Outcome::ok() : Outcome::fail(num(scriptNumberArg(c, 0)), num(s));
    }
    if (n == "expect pref") return prefCondition(c, ctx);
    if (n == "expect const") {
        const ConstRegistry* consts = ctx.host.providers().consts;
        if (!consts) return Outcome::error("not available: shared values");
        auto v = consts->get(c.args[0].text);
        if (!v) {
            std::string names;
            for (auto& name : consts->names()) names += (names.empty() ? "" : ", ") + name;
            return Outcome::error("no shared value '" + c.args[0].text + "' (known: " + names + ")");
        }
        return sameValueText(c.args[1].text, *v) ? Outcome::ok() : Outcome::fail(c.args[1].text, *v);
    }
    if (n == "expect field") return fieldCondition(c, ctx);
    if (n == "expect event" || n == "expect no event" || n == "expect event prefix" || n == "expect events" ||
        n == "expect progression" || n == "expect adevent")
        return eventCondition(c, ctx);
    if (n == "expect log" || n == "expect no log") return logCondition(c, ctx);
    if (n == "expect ad") {
        const ScriptAds* ads = ctx.host.providers().ads;
        if (!ads || !ads->state) return Outcome::error("not available: ad network");
        std::string seen = ads->state(c.args[0].text);
        return seen == c.args[1].text ? Outcome::ok() : Outcome::fail(c.args[0].text + " " + c.args[1].text, seen);
    }
    if (n == "expect opened" || n == "expect no opened") {
        const auto& p = ctx.host.providers();
        if (!p.openedAddresses) return Outcome::error("not available: opened addresses");
        auto opened = p.openedAddresses();
        if (n == "expect no opened")
            return opened.empty() ? Outcome::ok() : Outcome::fail("no address opened", quote(opened.back()));
        if (!opened.empty() && opened.back() == c.args[0].text) return Outcome::ok();
        return Outcome::fail(quote(c.args[0].text), opened.empty() ? "none opened" : quote(opened.back()));
    }
    return Outcome::error("'" + n + "' is not a condition");
}

} // namespace siren
