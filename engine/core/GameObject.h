#pragma once
// A scene object: name, tag, active flag, parent and children, a transform and its components.
// Objects are owned by the World in slots with generations; hold Ref<GameObject> across frames.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace siren {

class World;

// Why an object exists, so that culling never removes what a mission needs.
enum class Lifetime { Scene, Ambient, Mission, Player };

class GameObject {
public:
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t);
    bool compareTag(std::string_view t) const { return tag_ == t; }
    // "Root/Child/Grandchild"
    std::string path() const;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    GameObject* parent() const;
    const std::vector<Ref<GameObject>>& children() const { return children_; }
    GameObject* child(std::string_view name) const;
    // Finds a descendant by relative path "A/B".
    GameObject* find(std::string_view relativePath) const;
    void setParent(GameObject* parent, bool keepWorldPose = true);

    // ---- transform: local values are stored; world values are computed through the parents ----
    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void setLocalPosition(Vec3 p);
    void setLocalRotation(Quat q);
    void setLocalScale(Vec3 s);
    Vec3 position() const;
    Quat rotation() const;
    void setPosition(Vec3 p);
    void setRotation(Quat q);
    void setPositionAndRotation(Vec3 p, Quat q);
    Vec3 lossyScale() const;
    Mat4 localMatrix() const;
    Mat4 worldMatrix() const;
    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }
    // Changes whenever this object's or any parent's transform is set: the physics bridge uses it to
    // see which poses scripts moved.
    uint64_t transformVersion() const;
    // For engine systems, who would rather hear of a move than ask every step (the physics bridge
    // and its static colliders): while watched, the first change of the world pose (its own
    // transform, a parent's, a new parent) after worldMatrix() was last asked for puts the object
    // on World::takePoseChanges() once. Each watcher turns it on once and off once.
    void watchPose(bool on);

    // ---- components ----
    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        attach(std::move(c), typeInfo<T>());
        return raw;
    }
    Component* addComponent(const TypeInfo& type);
    // A component of class T: one of exactly that class if there is one, else the first of a class
    // derived from T. (Asking for the exact class is the common case and needs no dynamic_cast.)
    template <class T>
    T* getComponent() const {
        const TypeInfo* exact = &typeInfo<T>();
        for (auto& c : components_)
            if (c->type_ == exact) return static_cast<T*>(c.get());
        if constexpr (std::is_final_v<T>) return nullptr;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    Component* getComponent(const TypeInfo& type) const;
    template <class T>
    T* getComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent())
            if (auto* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (auto* t = getComponent<T>()) return t;
        for (auto& ch : children_)
            if (GameObject* o = ch.get(); o && (includeInactive || o->activeSelf()))
                if (auto* t = o->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto& ch : children_)
            if (GameObject* o = ch.get(); o && (includeInactive || o->activeSelf()))
                o->getComponentsInChildren<T>(out, includeInactive);
    }
    std::vector<Component*> components() const;

    // ---- ownership ----
    Handle handle() const { return handle_; }
    Ref<GameObject> ref() const { return Ref<GameObject>::fromHandle(handle_); }
    World& world() const { return *world_; }
    bool keepAcrossLoads() const { return keepAcrossLoads_; }
    // Only for root objects; a child goes with its root.
    void setKeepAcrossLoads(bool keep) { keepAcrossLoads_ = keep; }
    Lifetime lifetime() const { return lifetime_; }
    void setLifetime(Lifetime l) { lifetime_ = l; }
    bool destroyPending() const { return destroyPending_; }
    uint64_t serial() const { return serial_; }

private:
    friend class World;
    GameObject() = default;
    void attach(std::unique_ptr<Component> c, const TypeInfo& type);
    void bumpTransform();
    void markWorldStale();

    World* world_ = nullptr;
    Handle handle_;
    uint64_t serial_ = 0;
    std::string name_;
    std::string tag_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool keepAcrossLoads_ = false;
    bool destroyPending_ = false;
    bool alive_ = true; // false once onDestroy ran
    Lifetime lifetime_ = Lifetime::Scene;
    Handle parent_;
    std::vector<Ref<GameObject>> children_;
    Vec3 localPosition_{0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1};
    uint64_t version_ = 1;
    uint32_t poseWatchers_ = 0;
    bool poseChangeQueued_ = false; // on the World's list until taken
    // worldMatrix() keeps its last result until this object's or a parent's transform changes.
    mutable Mat4 worldMatrix_{1};
    mutable bool worldStale_ = true;
    std::vector<std::unique_ptr<Component>> components_;
};

} // namespace siren
