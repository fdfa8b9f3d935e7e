#pragma once
// Handles to objects and components: a slot and a generation. A handle to something destroyed
// reads as empty, so "does it still exist" is a plain test and nothing dangles across frames.
#include <cstdint>
#include <type_traits>

namespace siren {

class GameObject;
class Component;

struct Handle {
    uint32_t slot = 0;
    uint32_t gen = 0; // 0 = empty handle
    bool empty() const { return gen == 0; }
    bool operator==(const Handle&) const = default;
};

// Resolved through the current World (implemented in World.cpp).
GameObject* resolveObject(Handle h);
Component* resolveComponent(Handle h);
Handle handleOf(const GameObject* o);
Handle handleOf(const Component* c);

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const T* p) : h_(p ? handleOf(p) : Handle{}) {}
    static Ref fromHandle(Handle h) {
        Ref r;
        r.h_ = h;
        return r;
    }

    T* get() const {
        if (h_.empty()) return nullptr;
        if constexpr (std::is_same_v<T, GameObject>) {
            return resolveObject(h_);
        } else {
            return static_cast<T*>(resolveComponent(h_));
        }
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool alive() const { return get() != nullptr; }
    void reset() { h_ = {}; }
    Handle handle() const { return h_; }
    bool operator==(const Ref& o) const { return h_ == o.h_; }

private:
    Handle h_;
};

} // namespace siren
