#pragma once
// One describe table per component class: its fields and its operations. The same table serves
// scene loading, template copies, delayed calls by name, button bindings, the automation scripts and
// the inspector. A class opts in with
//     static void describe(Describe<Timer>& d) {
//         d.field("timeLeft", &Timer::timeLeft).op("startTimer", &Timer::startTimer);
//     }
// and is registered by name in its layer's register function (no static self-registration: the
// linker drops it from static libraries).
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Value.h"

namespace siren {

class Component;
class GameObject;
struct TypeInfo;

// A field naming a template file (assets/templates/NAME.json) to instantiate later.
struct TemplateRef {
    std::string name;
    bool empty() const { return name.empty(); }
};

// A call of an operation on a component of an object, as a button click makes it.
struct OpBinding {
    Ref<GameObject> target;
    std::string type; // component type name
    std::string op;   // operation name
    bool hasArg = false;
    Value arg;
};

struct FieldInfo {
    std::string name;
    ValueKind kind = ValueKind::None;
    ValueKind elemKind = ValueKind::None;   // for lists
    const TypeInfo* (*refType)() = nullptr; // component refs: the referenced class
    std::function<Value(const Component&)> get;
    std::function<void(Component&, const Value&)> set; // the value's kind already matches
};

struct OpInfo {
    std::string name;
    ValueKind arg = ValueKind::None; // None, Bool, Int, Float or String
    std::function<void(Component&, const Value&)> call;
};

struct TypeInfo {
    std::string name;
    uint32_t index = 0; // unique per class, counted from 0 in the order the classes are first described
    std::function<std::unique_ptr<Component>()> create;
    bool (*isInstance)(const Component*) = nullptr;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    // Which per-frame steps the class overrides; only those go on the step lists.
    bool hasUpdate = false;
    bool hasLateUpdate = false;
    bool hasAnimatorIK = false;
    // Checked when a scene or template file is read, on a component carrying the file's plain
    // values (references are not resolved yet): a non-empty answer fails the load with that message.
    std::function<std::string(const Component&, const std::filesystem::path& assetRoot)> loadCheck;

    const FieldInfo* field(std::string_view n) const;
    const OpInfo* op(std::string_view n) const;
};

// ---------------------------------------------------------------------------------------------
// Field traits: which C++ member types a describe table can name.

template <class M>
struct FieldTraits; // unsupported member type: add a specialisation

template <> struct FieldTraits<bool> {
    static constexpr ValueKind kind = ValueKind::Bool;
    static Value get(const bool& m) { return Value::ofBool(m); }
    static void set(bool& m, const Value& v) { m = v.b; }
};
template <> struct FieldTraits<int32_t> {
    static constexpr ValueKind kind = ValueKind::Int;
    static Value get(const int32_t& m) { return Value::ofInt(m); }
    static void set(int32_t& m, const Value& v) { m = v.i; }
};
template <> struct FieldTraits<float> {
    static constexpr ValueKind kind = ValueKind::Float;
    static Value get(const float& m) { return Value::ofFloat(m); }
    static void set(float& m, const Value& v) { m = v.f; }
};
template <> struct FieldTraits<std::string> {
    static constexpr ValueKind kind = ValueKind::String;
    static Value get(const std::string& m) { return Value::ofString(m); }
    static void set(std::string& m, const Value& v) { m = v.s; }
};
template <> struct FieldTraits<Vec2> {
    static constexpr ValueKind kind = ValueKind::Vec2;
    static Value get(const Vec2& m) { return Value::ofVec2(m); }
    static void set(Vec2& m, const Value& v) { m = v.vec2(); }
};
template <> struct FieldTraits<Vec3> {
    static constexpr ValueKind kind = ValueKind::Vec3;
    static Value get(const Vec3& m) { return Value::ofVec3(m); }
    static void set(Vec3& m, const Value& v) { m = v.vec3(); }
};
template <> struct FieldTraits<Quat> {
    static constexpr ValueKind kind = ValueKind::Quat;
    static Value get(const Quat& m) { return Value::ofQuat(m); }
    static void set(Quat& m, const Value& v) { m = v.quat(); }
};
template <> struct FieldTraits<Color> {
    static constexpr ValueKind kind = ValueKind::Color;
    static Value get(const Color& m) { return Value::ofColor(m); }
    static void set(Color& m, const Value& v) { m = v.color(); }
};
template <> struct FieldTraits<TemplateRef> {
    static constexpr ValueKind kind = ValueKind::Template;
    static Value get(const TemplateRef& m) { return Value::ofTemplate(m.name); }
    static void set(TemplateRef& m, const Value& v) { m.name = v.s; }
};
template <> struct FieldTraits<Ref<GameObject>> {
    static constexpr ValueKind kind = ValueKind::Object;
    static Value get(const Ref<GameObject>& m) { return Value::ofObject(m.handle()); }
    static void set(Ref<GameObject>& m, const Value& v) { m = Ref<GameObject>::fromHandle(v.h); }
};
template <> struct FieldTraits<OpBinding> {
    static constexpr ValueKind kind = ValueKind::Binding;
    static Value get(const OpBinding& m) {
        Value r;
        r.kind = ValueKind::Binding;
        r.h = m.target.handle();
        r.s = m.type;
        r.op = m.op;
        if (m.hasArg) r.list.push_back(m.arg);
        return r;
    }
    static void set(OpBinding& m, const Value& v) {
        m.target = Ref<GameObject>::fromHandle(v.h);
        m.type = v.s;
        m.op = v.op;
        m.hasArg = !v.list.empty();
        m.arg = m.hasArg ? v.list[0] : Value{};
    }
};

template <class T> const TypeInfo& typeInfo();

template <class T>
    requires std::is_base_of_v<Component, T>
struct FieldTraits<Ref<T>> {
    static constexpr ValueKind kind = ValueKind::Component;
    static const TypeInfo* refType() { return &typeInfo<T>(); }
    static Value get(const Ref<T>& m) { return Value::ofComponent(m.handle()); }
    static void set(Ref<T>& m, const Value& v) { m = Ref<T>::fromHandle(v.h); }
};

template <class E>
struct FieldTraits<std::vector<E>> {
    static constexpr ValueKind kind = ValueKind::List;
    static constexpr ValueKind elemKind = FieldTraits<E>::kind;
    static Value get(const std::vector<E>& m) {
        Value r;
        r.kind = ValueKind::List;
        for (auto& e : m) r.list.push_back(FieldTraits<E>::get(e));
        return r;
    }
    static void set(std::vector<E>& m, const Value& v) {
        m.clear();
        for (auto& e : v.list) {
            E x{};
            FieldTraits<E>::set(x, e);
            m.push_back(std::move(x));
        }
    }
};

template <class M>
concept HasRefType = requires { FieldTraits<M>::refType(); };

// ---------------------------------------------------------------------------------------------

template <class A> struct OpArgKind;
template <> struct OpArgKind<bool> { static constexpr ValueKind kind = ValueKind::Bool; static bool from(const Value& v) { return v.b; } };
template <> struct OpArgKind<int32_t> { static constexpr ValueKind kind = ValueKind::Int; static int32_t from(const Value& v) { return v.i; } };
template <> struct OpArgKind<float> { static constexpr ValueKind kind = ValueKind::Float; static float from(const Value& v) { return v.f; } };
template <> struct OpArgKind<std::string> { static constexpr ValueKind kind = ValueKind::String; static const std::string& from(const Value& v) { return v.s; } };

template <class T>
class Describe {
public:
    explicit Describe(TypeInfo& info) : info_(info) {}

    template <class M, class C>
        requires std::is_base_of_v<C, T>
    Describe& field(const char* name, M C::*member) {
        FieldInfo f = fieldOf<M>(name);
        f.get = [member](const Component& c) { return FieldTraits<M>::get(static_cast<const T&>(c).*member); };
        f.set = [member](Component& c, const Value& v) { FieldTraits<M>::set(static_cast<T&>(c).*member, v); };
        replaceOrAdd(info_.fields, std::move(f));
        return *this;
    }

    // A field behind a getter and a setter: scene files, copies and scripts set it through the setter,
    // so the class hears of every change.
    template <class R, class A, class C>
        requires std::is_base_of_v<C, T> && std::is_same_v<std::remove_cvref_t<R>, std::remove_cvref_t<A>>
    Describe& field(const char* name, R (C::*getter)() const, void (C::*setter)(A)) {
        using M = std::remove_cvref_t<R>;
        FieldInfo f = fieldOf<M>(name);
        f.get = [getter](const Component& c) { return FieldTraits<M>::get((static_cast<const T&>(c).*getter)()); };
        f.set = [setter](Component& c, const Value& v) {
            M m{};
            FieldTraits<M>::set(m, v);
            (static_cast<T&>(c).*setter)(std::move(m));
        };
        replaceOrAdd(info_.fields, std::move(f));
        return *this;
    }

    template <class R, class C>
        requires std::is_base_of_v<C, T>
    Describe& op(const char* name, R (C::*fn)()) {
        OpInfo o;
        o.name = name;
        o.call = [fn](Component& c, const Value&) { (static_cast<T&>(c).*fn)(); };
        replaceOrAdd(info_.ops, std::move(o));
        return *this;
    }

    template <class R, class C, class A>
        requires std::is_base_of_v<C, T>
    Describe& op(const char* name, R (C::*fn)(A)) {
        using Arg = std::remove_cvref_t<A>;
        OpInfo o;
        o.name = name;
        o.arg = OpArgKind<Arg>::kind;
        o.call = [fn](Component& c, const Value& v) { (static_cast<T&>(c).*fn)(OpArgKind<Arg>::from(v)); };
        replaceOrAdd(info_.ops, std::move(o));
        return *this;
    }

    // A check run when a file naming this component is read (see TypeInfo::loadCheck).
    Describe& check(std::function<std::string(const T&, const std::filesystem::path& assetRoot)> fn) {
        info_.loadCheck = [fn = std::move(fn)](const Component& c, const std::filesystem::path& root) {
            return fn(static_cast<const T&>(c), root);
        };
        return *this;
    }

    // Pulls in the fields and operations of a described base class.
    template <class B>
        requires std::is_base_of_v<B, T>
    Describe& base() {
        Describe<B> bd(info_);
        B::describe(bd);
        return *this;
    }

private:
    template <class M>
    static FieldInfo fieldOf(const char* name) {
        FieldInfo f;
        f.name = name;
        f.kind = FieldTraits<M>::kind;
        if constexpr (FieldTraits<M>::kind == ValueKind::List) {
            f.elemKind = FieldTraits<M>::elemKind;
            using E = typename M::value_type;
            if constexpr (HasRefType<E>) f.refType = &FieldTraits<E>::refType;
        } else if constexpr (HasRefType<M>) {
            f.refType = &FieldTraits<M>::refType;
        }
        return f;
    }

    template <class V>
    static void replaceOrAdd(std::vector<V>& list, V&& item) {
        for (auto& e : list)
            if (e.name == item.name) {
                e = std::move(item);
                return;
            }
        list.push_back(std::move(item));
    }
    TypeInfo& info_;
};

namespace detail {
std::string demangle(const char* name);
uint32_t nextTypeIndex();
void registerTypeName(TypeInfo& info, std::string name);
} // namespace detail

template <class T>
TypeInfo& typeInfoMutable() {
    static TypeInfo info = [] {
        TypeInfo ti;
        ti.name = detail::demangle(typeid(T).name());
        ti.index = detail::nextTypeIndex();
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            ti.create = [] { return std::unique_ptr<Component>(new T()); };
        ti.isInstance = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
        ti.hasUpdate = !std::is_same_v<decltype(&T::update), void (Component::*)()>;
        ti.hasLateUpdate = !std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>;
        ti.hasAnimatorIK = !std::is_same_v<decltype(&T::onAnimatorIK), void (Component::*)()>;
        if constexpr (requires(Describe<T>& d) { T::describe(d); }) {
            Describe<T> d(ti);
            T::describe(d);
        }
        return ti;
    }();
    return info;
}

template <class T>
const TypeInfo& typeInfo() {
    return typeInfoMutable<T>();
}

// Component classes by name, for scene files, bindings and scripts.
class TypeRegistry {
public:
    template <class T>
    static void add(std::string name) {
        detail::registerTypeName(typeInfoMutable<T>(), std::move(name));
    }
    static const TypeInfo* find(std::string_view name);
    static std::vector<const TypeInfo*> all();
};

} // namespace siren
