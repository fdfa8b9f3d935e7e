/*
 * Keeps the object tree and derives world poses from stored local values. Transform setters end in
 * bumpTransform, which raises the version and marks the cached matrices of the object and its
 * descendants stale; worldMatrix rebuilds them on demand, parents first. Parent and child links
 * are handles looked up on use, so the code checks children for null. Tag, activity and component
 * changes are reported to the World.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace siren {

GameObject::~GameObject() = default;

void GameObject::setTag(std::string t) {
    if (t == tag_) return;
    // Saved before the overwrite, because the World receives the object with its new tag and the
    // old one beside it.
    std::string old = std::move(tag_);
    tag_ = std::move(t);
    if (world_) world_->tagChanged(*this, old);
}

std::string GameObject::path() const {
    std::string p = name_;
    // Grows from the leaf upward: "C", then "B/C", then "A/B/C".
    for (GameObject* o = parent(); o; o = o->parent()) p = o->name_ + "/" + p;
    return p;
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    world_->objectActiveChanged(*this);
}

GameObject* GameObject::parent() const { return parent_.empty() ? nullptr : world_->objectAt(parent_); }

GameObject* GameObject::child(std::string_view name) const {
    for (auto& c : children_)
        if (GameObject* o = c.get(); o && o->name_ == name) return o;
    return nullptr;
}

// Takes one name per round: "A/B" looks up A, then B inside it. An empty path gives this object.
// Only the first child of a given name is followed, so a second A that holds B is not tried.
GameObject* GameObject::find(std::string_view relativePath) const {
    const GameObject* cur = this;
    while (!relativePath.empty()) {
        size_t slash = relativePath.find('/');
        std::string_view part = relativePath.substr(0, slash);
        cur = cur->child(part);
        if (!cur) return nullptr;
        if (slash == std::string_view::npos) break;
        relativePath = relativePath.substr(slash + 1);
    }
    return const_cast<GameObject*>(cur);
}

void GameObject::setParent(GameObject* newParent, bool keepWorldPose) {
    if (newParent == parent()) return;
    // Meeting this object on the way up means the new link would close a loop, and the walks over
    // parents would never end.
    for (GameObject* o = newParent; o; o = o->parent())
        if (o == this) {
            Log::error("cannot make '" + path() + "' a child of its own descendant");
            return;
        }
    // Read before the link changes, because all three are computed through the current parent.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    if (GameObject* old = parent()) {
        auto& ch = old->children_;
        ch.erase(std::remove_if(ch.begin(), ch.end(), [this](const Ref<GameObject>& r) { return r.handle() == handle_; }),
                 ch.end());
    }
    parent_ = newParent ? newParent->handle_ : Handle{};
    if (newParent) newParent->children_.push_back(ref());
    world_->objectActiveChanged(*this); // root list and activity may change
    if (keepWorldPose) {
        setPosition(wp);
        setRotation(wr);
        Vec3 ps = newParent ? newParent->lossyScale() : Vec3(1);
        // World scale 2 under a parent of scale 4 becomes local 0.5. An axis where the parent's
        // scale is 0 keeps the world value instead of dividing by zero.
        localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z);
    }
    // Needed even when the local values stay as they were, since a new parent changes the world
    // pose; it also covers the direct write to localScale_.
    bumpTransform();
}

void GameObject::bumpTransform() {
    // Counted before the stale check, so that each set shows in transformVersion even when the
    // matrix was stale already.
    ++version_;
    markWorldStale();
}

void GameObject::markWorldStale() {
    // A stale object's children are stale already: a child's matrix is only ever refreshed after
    // its parent's, so a fresh child always has fresh parents.
    if (worldStale_) return;
    worldStale_ = true;
    if (poseWatchers_ && !poseChangeQueued_) {
        poseChangeQueued_ = true;
        world_->poseChanged(*this);
    }
    for (auto& ch : children_)
        if (GameObject* c = ch.get()) c->markWorldStale();
}

void GameObject::setLocalPosition(Vec3 p) {
    localPosition_ = p;
    bumpTransform();
}
void GameObject::setLocalRotation(Quat q) {
    localRotation_ = glm::normalize(q);
    bumpTransform();
}
void GameObject::setLocalScale(Vec3 s) {
    localScale_ = s;
    bumpTransform();
}

// A point is scaled first, then rotated, then moved: (1,0,0) with scale 2, no rotation and
// position (5,0,0) lands on (7,0,0).
Mat4 GameObject::localMatrix() const {
    Mat4 m = glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

Mat4 GameObject::worldMatrix() const {
    if (worldStale_) {
        GameObject* p = parent();
        // The recursive call refreshes stale parents before this object's flag is cleared, the
        // order markWorldStale relies on to stop early.
        worldMatrix_ = p ? p->worldMatrix() * localMatrix() : localMatrix();
        worldStale_ = false;
    }
    return worldMatrix_;
}

// An object's own rotation and scale do not move its origin, so the parent's matrix is enough.
// This leaves the object's own stale flag alone; only worldMatrix() clears it.
Vec3 GameObject::position() const {
    GameObject* p = parent();
    if (!p) return localPosition_;
    return Vec3(p->worldMatrix() * Vec4(localPosition_, 1));
}

Quat GameObject::rotation() const {
    GameObject* p = parent();
    return p ? glm::normalize(p->rotation() * localRotation_) : localRotation_;
}

// Multiplies axis by axis up the chain and leaves rotation out: 2 under 3 gives 6. For a turned
// child under an unevenly scaled parent the result is only approximate.
Vec3 GameObject::lossyScale() const {
    GameObject* p = parent();
    return p ? p->lossyScale() * localScale_ : localScale_;
}

void GameObject::setPosition(Vec3 pos) {
    GameObject* p = parent();
    // Undoes what position() does: with an unrotated parent at x 10 and scale 2, world x 14 is
    // stored as local 2.
    localPosition_ = p ? Vec3(glm::inverse(p->worldMatrix()) * Vec4(pos, 1)) : pos;
    bumpTransform();
}

void GameObject::setRotation(Quat q) {
    GameObject* p = parent();
    localRotation_ = glm::normalize(p ? glm::inverse(p->rotation()) * q : q);
    bumpTransform();
}

void GameObject::setPositionAndRotation(Vec3 p, Quat q) {
    setPosition(p);
    setRotation(q);
}

void GameObject::watchPose(bool on) {
    if (on) ++poseWatchers_;
    else if (poseWatchers_ > 0) --poseWatchers_;
    // Fresh from here on, so that the next change is heard (a stale object hears nothing new).
    if (on) worldMatrix();
}

// Versions only grow, so while the chain of parents stays the same, a change anywhere in it raises
// the sum: 3 under 5 gives 8, and 9 once the parent moves.
uint64_t GameObject::transformVersion() const {
    uint64_t v = version_;
    for (GameObject* p = parent(); p; p = p->parent()) v += p->version_;
    return v;
}

Component* GameObject::addComponent(const TypeInfo& type) {
    if (!type.create) {
        Log::error("component type '" + type.name + "' cannot be created");
        return nullptr;
    }
    auto c = type.create();
    Component* raw = c.get();
    attach(std::move(c), type);
    return raw;
}

// One pass in order of adding, so a derived component added earlier wins over an exact match; the
// template version looks for the exact class first.
Component* GameObject::getComponent(const TypeInfo& type) const {
    for (auto& c : components_)
        if (c->type_ == &type || (type.isInstance && type.isInstance(c.get()))) return c.get();
    return nullptr;
}

std::vector<Component*> GameObject::components() const {
    std::vector<Component*> out;
    out.reserve(components_.size());
    for (auto& c : components_) out.push_back(c.get());
    return out;
}

// Owner and type must be set before registerComponent, which hands the component to the World. The
// reference outlives the move because only the pointer changes hands.
void GameObject::attach(std::unique_ptr<Component> c, const TypeInfo& type) {
    c->owner_ = this;
    c->type_ = &type;
    Component& ref = *c;
    components_.push_back(std::move(c));
    world_->registerComponent(ref);
}

} // namespace siren
