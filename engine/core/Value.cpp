/*
 * Turns a Value into text by its kind. Numbers and vectors print their members, references resolve
 * through the current World and print an object path, and lists recurse into their items. The kind
 * itself is not written, so the integer 12 and the text 12 read the same.
 */
#include "engine/core/Value.h"

#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"

namespace siren {

const char* valueKindName(ValueKind k) {
    switch (k) {
    case ValueKind::None: return "nothing";
    case ValueKind::Bool: return "boolean";
    case ValueKind::Int: return "integer";
    case ValueKind::Float: return "number";
    case ValueKind::String: return "text";
    case ValueKind::Vec2: return "vector2";
    case ValueKind::Vec3: return "vector3";
    case ValueKind::Quat: return "rotation";
    case ValueKind::Color: return "colour";
    case ValueKind::Object: return "object reference";
    case ValueKind::Component: return "component reference";
    case ValueKind::Template: return "template";
    case ValueKind::Binding: return "binding";
    case ValueKind::List: return "list";
    }
    return "?";
}

// Seven significant digits print 0.1f as 0.1, without the tail its double form carries.
static std::string num(float f) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.7g", double(f));
    return buf;
}

std::string valueToText(const Value& v) {
    switch (v.kind) {
    case ValueKind::None: return "none";
    case ValueKind::Bool: return v.b ? "true" : "false";
    case ValueKind::Int: return std::to_string(v.i);
    case ValueKind::Float: return num(v.f);
    case ValueKind::String:
    case ValueKind::Template: return v.s;
    case ValueKind::Vec2: return "(" + num(v.v.x) + ", " + num(v.v.y) + ")";
    case ValueKind::Vec3: return "(" + num(v.v.x) + ", " + num(v.v.y) + ", " + num(v.v.z) + ")";
    case ValueKind::Quat:
    case ValueKind::Color:
        return "(" + num(v.v.x) + ", " + num(v.v.y) + ", " + num(v.v.z) + ", " + num(v.v.w) + ")";
    case ValueKind::Object:
    case ValueKind::Component:
    case ValueKind::Binding: {
        GameObject* o = nullptr;
        // A component prints as the path of its owner, so two components of one object give the
        // same text.
        if (v.kind == ValueKind::Component) {
            if (Component* c = resolveComponent(v.h)) o = &c->gameObject();
        } else {
            o = resolveObject(v.h);
        }
        // An empty handle reads none. A filled handle that no longer resolves reads destroyed, and
        // so does every filled handle while there is no current World.
        std::string target = o ? o->path() : (v.h.empty() ? "none" : "destroyed");
        if (v.kind == ValueKind::Binding) return target + "." + v.s + "." + v.op;
        return target;
    }
    case ValueKind::List: {
        std::string s = "[";
        // The separator goes before each item but the first: two integers give [1, 2], an empty
        // list gives [].
        for (size_t k = 0; k < v.list.size(); ++k) s += (k ? ", " : "") + valueToText(v.list[k]);
        return s + "]";
    }
    }
    return "?";
}

} // namespace siren
