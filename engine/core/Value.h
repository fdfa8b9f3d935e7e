#pragma once
// A described field's value, passed between scene files, templates, the automation scripts and the
// inspector. Deliberately plain: a kind and the members that kind uses.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace siren {

// GCC 12 takes the enumerators Vec2, Vec3 and Quat of this scoped enum for shadows of the types of
// those names (they only ever live as ValueKind::Vec3; clang sees no shadow).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
enum class ValueKind {
    None,
    Bool,
    Int,
    Float,
    String,
    Vec2,
    Vec3,
    Quat,
    Color,
    Object,    // Ref<GameObject>
    Component, // Ref<SomeComponent>
    Template,  // name of a template under assets/templates
    Binding,   // an operation call on a component of an object (button clicks)
    List,
};
#pragma GCC diagnostic pop

const char* valueKindName(ValueKind k);

struct Value {
    ValueKind kind = ValueKind::None;
    bool b = false;
    int32_t i = 0;
    float f = 0;
    std::string s;      // String, Template; Binding: type name
    std::string op;     // Binding: operation name
    Vec4 v{0};          // Vec2/Vec3 (xyz), Quat (x,y,z,w), Color (r,g,b,a)
    Handle h;           // Object, Component, Binding target object
    std::string ref;    // unresolved object path of a ref, as written in a scene or template file
    std::vector<Value> list; // List items; Binding: [argument] when the operation takes one

    static Value ofBool(bool x) { Value r; r.kind = ValueKind::Bool; r.b = x; return r; }
    static Value ofInt(int32_t x) { Value r; r.kind = ValueKind::Int; r.i = x; return r; }
    static Value ofFloat(float x) { Value r; r.kind = ValueKind::Float; r.f = x; return r; }
    static Value ofString(std::string x) { Value r; r.kind = ValueKind::String; r.s = std::move(x); return r; }
    static Value ofVec2(Vec2 x) { Value r; r.kind = ValueKind::Vec2; r.v = Vec4(x, 0, 0); return r; }
    static Value ofVec3(Vec3 x) { Value r; r.kind = ValueKind::Vec3; r.v = Vec4(x, 0); return r; }
    static Value ofQuat(Quat q) { Value r; r.kind = ValueKind::Quat; r.v = Vec4(q.x, q.y, q.z, q.w); return r; }
    static Value ofColor(Color c) { Value r; r.kind = ValueKind::Color; r.v = Vec4(c.r, c.g, c.b, c.a); return r; }
    static Value ofObject(Handle x) { Value r; r.kind = ValueKind::Object; r.h = x; return r; }
    static Value ofComponent(Handle x) { Value r; r.kind = ValueKind::Component; r.h = x; return r; }
    static Value ofTemplate(std::string x) { Value r; r.kind = ValueKind::Template; r.s = std::move(x); return r; }
    static Value ofList(std::vector<Value> x) { Value r; r.kind = ValueKind::List; r.list = std::move(x); return r; }

    Vec2 vec2() const { return {v.x, v.y}; }
    Vec3 vec3() const { return {v.x, v.y, v.z}; }
    Quat quat() const { return Quat(v.w, v.x, v.y, v.z); }
    Color color() const { return {v.x, v.y, v.z, v.w}; }
};

// Text form used by the automation scripts and the dump: true/false, 12, 0.5, text, (x, y, z), ...
std::string valueToText(const Value& v);

} // namespace siren
