#pragma once
// Base class of every component. Override only the steps you need: a class is put on the update,
// late-update and IK lists only when it overrides that step.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeInfo.h"

namespace siren {

class GameObject;
class World;
class Collider;
struct Collision;

class Component {
public:
    Component() = default;
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // ---- lifecycle steps (called by the World; see World.h for the frame order) ----
    virtual void awake() {}          // once, when the object is first active
    virtual void onEnable() {}       // each time the component becomes active and enabled
    virtual void start() {}          // once, before its first update
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onAnimatorIK() {}   // during the animation pass, on objects with an Animator
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}
    virtual void onCollisionEnter(Collision& /*collision*/) {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onApplicationQuit() {}
    // The app went to the background (true: hidden, no frames run until it comes back) or came
    // back to the foreground (false). Called outside the frame, on every component.
    virtual void onApplicationPause(bool /*paused*/) {}

    GameObject& gameObject() const { return *owner_; }
    World& world() const;
    const TypeInfo& type() const { return *type_; }
    Handle handle() const { return handle_; }

    // A disabled component gets no steps (but its delayed calls still run).
    bool enabled() const { return enabled_; }
    void setEnabled(bool e);
    bool isActiveAndEnabled() const;

    // ---- delayed calls by operation name, in game time ----
    // They still run when the object was deactivated meanwhile; they end when it is destroyed.
    void invoke(std::string_view op, float delaySeconds);
    void invokeRepeating(std::string_view op, float firstDelay, float interval);
    void cancelInvoke(std::string_view op);
    void cancelAllInvokes();
    bool isInvoking(std::string_view op) const;

    // ---- waiting routines ----
    // Runs the routine to its first wait at once. It stops when the object is deactivated or destroyed.
    void startRoutine(Routine routine);
    void stopAllRoutines();
    size_t runningRoutines() const { return routines_.size(); }

    // Creation order of components in the world: start steps and per-frame steps run in this order.
    uint64_t serial() const { return serial_; }

private:
    friend class World;
    friend class GameObject;
    GameObject* owner_ = nullptr;
    const TypeInfo* type_ = nullptr;
    Handle handle_;
    uint64_t serial_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool enabledCalled_ = false; // onEnable ran without a matching onDisable
    std::vector<Routine> routines_;
};

} // namespace siren
