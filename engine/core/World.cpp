// The World, in four sections (a scene built from its data, templates and copies of live trees are
// in engine/scene/WorldScenes.cpp):
//   the current World   handles resolve through it; teardown; the time scale
//   Objects             creation, components joining and leaving the step lists, activation, tags,
//                       destroying, finding by path, tag and class
//   Delayed calls and routines
//   The frame           the start, update, animation and late-update passes, frame() itself, the
//                       end of the frame (deferred destroys, then scene loads), shutdown
#include "engine/core/World.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <unordered_set>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"

namespace siren {

namespace {
// Every Ref and Handle resolves through this pointer, so a handle means something only while the
// World that issued it is current.
World* gCurrent = nullptr;
constexpr int kMaxFixedStepsPerFrame = 8;
} // namespace

GameObject* resolveObject(Handle h) { return gCurrent ? gCurrent->objectAt(h) : nullptr; }
Component* resolveComponent(Handle h) { return gCurrent ? gCurrent->componentAt(h) : nullptr; }
Handle handleOf(const GameObject* o) { return o ? o->handle() : Handle{}; }
Handle handleOf(const Component* c) { return c ? c->handle() : Handle{}; }

// Worlds nest: a new one becomes current and remembers the one before, which the destructor puts
// back only if this World is still the current one.
World::World() {
    previousCurrent_ = gCurrent;
    gCurrent = this;
}

World::~World() {
    waitForBackgroundRead();
    // Tear down without lifecycle calls: the program is going away.
    invokes_.clear();
    retiredRoutines_.clear();
    for (auto& s : objects_)
        if (s.obj) s.obj->components_.clear();
    // By now the components of every object are gone, so no component destructor has to run while
    // the object slots are being cleared.
    objects_.clear();
    systems_.clear();
    if (gCurrent == this) gCurrent = previousCurrent_;
}

World* World::current() { return gCurrent; }
void World::makeCurrent() { gCurrent = this; }


// A negative, infinite or NaN scale becomes 0, which pauses the World. Game time therefore never
// runs backwards, and runDelayed relies on that when it reads only the front of its list.
void World::setTimeScale(float s) {
    if (!std::isfinite(s) || s < 0) s = 0;
    time_.timeScale = s;
}

// ---------------------------------------------------------------------------------------------
// Objects

GameObject* World::createObject(std::string name, GameObject* parent) {
    // A freed slot is used again before the table grows. Its generation was raised in freeObject,
    // so handles to the former occupant do not match the new one.
    uint32_t slot;
    if (!freeObjectSlots_.empty()) {
        slot = freeObjectSlots_.back();
        freeObjectSlots_.pop_back();
    } else {
        slot = uint32_t(objects_.size());
        objects_.emplace_back();
    }
    ObjectSlot& s = objects_[slot];
    s.obj.reset(new GameObject());
    GameObject* o = s.obj.get();
    o->world_ = this;
    o->handle_ = {slot, s.gen};
    o->serial_ = nextObjectSerial_++;
    o->name_ = std::move(name);
    ++liveObjects_;
    if (parent) {
        o->parent_ = parent->handle_;
        parent->children_.push_back(o->ref());
        // While activationDepth_ is above 0 objects are born inactive, and registerComponent,
        // objectActiveChanged and componentEnabledChanged hold back their lifecycle calls. Awake
        // and onEnable then wait until something activates the tree.
        o->activeInHierarchy_ = activationDepth_ == 0 && parent->activeInHierarchy_;
    } else {
        rootOrder_.push_back(o->handle_);
        o->activeInHierarchy_ = activationDepth_ == 0;
    }
    return o;
}

void World::registerComponent(Component& c) {
    uint32_t slot;
    if (!freeComponentSlots_.empty()) {
        slot = freeComponentSlots_.back();
        freeComponentSlots_.pop_back();
    } else {
        slot = uint32_t(components_.size());
        components_.emplace_back();
    }
    components_[slot].ptr = &c;
    components_[slot].typeIndex = c.type_->index;
    ++componentSetVersion_;
    ++usableVersion_;
    // The handle must be set before the pushes below and before activation, since the step lists
    // and the start queue store it.
    c.handle_ = {slot, components_[slot].gen};
    c.serial_ = nextComponentSerial_++;
    const TypeInfo& t = *c.type_;
    if (t.hasUpdate) updateList_.push_back(c.handle_);
    if (t.hasLateUpdate) lateUpdateList_.push_back(c.handle_);
    if (t.hasAnimatorIK) ikList_.push_back(c.handle_);
    GameObject& o = *c.owner_;
    if (activationDepth_ == 0 && o.activeInHierarchy_ && !o.destroyPending_) activateComponent(c);
}

// Each World starts its counter 2^32 above the last: the first gets 1, the second 4294967297. A
// version remembered from one World thus does not match another's unless a counter has been raised
// billions of times.
uint64_t World::firstUsableVersion() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(uint64_t(1) << 32);
}

// Brings a component up in order: awake once in its life, onEnable at each change to enabled, then
// a place in the start queue. start() itself runs later, in runStarts. The caller has already
// checked that the object is active.
void World::activateComponent(Component& c) {
    GameObject& o = *c.owner_;
    if (!c.awoken_) {
        c.awoken_ = true;
        c.awake();
        if (!o.activeInHierarchy_ || o.destroyPending_) return; // awake deactivated or destroyed it
    }
    if (c.enabled_ && !c.enabledCalled_) {
        // Set before the call, so that an onEnable which disables its own component still gets the
        // matching onDisable, and one that enables it again does not recurse.
        c.enabledCalled_ = true;
        c.onEnable();
        if (!c.started_ && !c.startQueued_) {
            c.startQueued_ = true;
            startQueue_.push_back(c.handle_);
        }
    }
}

// onDisable runs only to answer an earlier onEnable, but the routines are stopped in either case.
void World::deactivateComponent(Component& c) {
    if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        c.onDisable();
    }
    c.stopAllRoutines();
}

// Works out whether an object is effectively active from its own flag, its parent's state and its
// destroy marks, calls its components on a change, then goes down to the children. Parents change
// before children. Handlers may switch the object again midway, so the state is read anew after
// each component.
void World::propagateActive(GameObject& o, bool parentActive) {
    bool now = o.activeSelf_ && parentActive && !o.destroyPending_ && o.alive_;
    if (now != o.activeInHierarchy_) {
        o.activeInHierarchy_ = now;
        ++usableVersion_;
        // Index loop: a step may add components to this object.
        for (size_t k = 0; k < o.components_.size(); ++k) {
            Component& c = *o.components_[k];
            if (now) {
                if (!o.activeInHierarchy_) break; // a component's awake/onEnable deactivated us
                activateComponent(c);
            } else {
                if (o.activeInHierarchy_) break;
                deactivateComponent(c);
            }
        }
        if (o.activeInHierarchy_ != now) return; // changed again underneath: that call propagated
    }
    // Runs even when this object did not change, because a child may still disagree with it, such
    // as one created under an active parent while activationDepth_ was above 0.
    for (size_t k = 0; k < o.children_.size(); ++k)
        if (GameObject* ch = o.children_[k].get()) propagateActive(*ch, o.activeInHierarchy_);
}

void World::objectActiveChanged(GameObject& o) {
    if (activationDepth_ > 0) return;
    GameObject* p = o.parent();
    // An object that has lost its parent joins the roots here, once. The opposite case is not
    // handled at once: a root that gained a parent stays listed until compactLists, so readers of
    // rootOrder_ check parent_ too.
    if (!p && std::find(rootOrder_.begin(), rootOrder_.end(), o.handle_) == rootOrder_.end())
        rootOrder_.push_back(o.handle_);
    propagateActive(o, p ? p->activeInHierarchy_ : true);
}

void World::componentEnabledChanged(Component& c) {
    ++usableVersion_;
    if (activationDepth_ > 0) return;
    GameObject& o = *c.owner_;
    if (!o.activeInHierarchy_ || o.destroyPending_) return;
    if (c.enabled_) activateComponent(c);
    else deactivateComponent(c);
}

// Empties the queue and clears the flags of the living objects in one go, so that flag and queue
// keep agreeing. Handles of objects destroyed since then stay in the result, and the caller must
// resolve them.
std::vector<Handle> World::takePoseChanges() {
    std::vector<Handle> out;
    out.swap(poseChanges_);
    for (Handle h : out)
        if (GameObject* o = objectAt(h)) o->poseChangeQueued_ = false;
    return out;
}

// Expects tag_ to hold the new tag already. The handle goes to the end of the new list, so
// searches by tag return objects in the order they were tagged, not created.
void World::tagChanged(GameObject& o, const std::string& oldTag) {
    if (!oldTag.empty()) {
        auto it = tagIndex_.find(oldTag);
        if (it != tagIndex_.end()) {
            auto& v = it->second;
            v.erase(std::remove(v.begin(), v.end(), o.handle_), v.end());
        }
    }
    if (!o.tag_.empty()) tagIndex_[o.tag_].push_back(o.handle_);
}

void World::destroy(GameObject* obj, float seconds) {
    if (!obj) return;
    // The delay is in game time: with 2 seconds asked for at time 10 the object goes at the end of
    // the first frame whose time reaches 12, and a time scale of 0 holds it off. The handle allows
    // the object to vanish earlier.
    if (seconds > 0) {
        timedDestroys_.push_back({time_.time + seconds, obj->handle_});
        return;
    }
    // The mark covers the whole subtree, so a repeated call, or a call on a child of a pending
    // object, changes nothing. Only the top object is queued, and destroyNow walks down from it
    // again.
    if (obj->destroyPending_) return;
    // Pending objects get no further steps or contacts; the teardown runs at the end of the frame.
    std::vector<GameObject*> stack{obj};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->destroyPending_ = true;
        for (auto& ch : o->children_)
            if (GameObject* c = ch.get()) stack.push_back(c);
    }
    ++usableVersion_;
    pendingDestroys_.push_back(obj->handle_);
}

// The same component may be queued twice. The first teardown raises the slot's generation, so the
// second handle finds nothing.
void World::destroy(Component* c) {
    if (c) pendingComponentDestroys_.push_back(c->handle_);
}

void World::freeObject(GameObject& o) {
    for (auto& c : o.components_) {
        ComponentSlot& cs = components_[c->handle_.slot];
        cs.ptr = nullptr;
        ++componentSetVersion_;
        ++usableVersion_;
        // Generation 0 marks an empty handle, so a counter that wraps skips to 1.
        if (++cs.gen == 0) cs.gen = 1;
        freeComponentSlots_.push_back(c->handle_.slot);
    }
    // The tag index drops dead handles lazily (compactLists): erasing one by one is quadratic when a
    // scene with thousands of tagged objects unloads.
    ObjectSlot& s = objects_[o.handle_.slot];
    uint32_t slot = o.handle_.slot;
    if (++s.gen == 0) s.gen = 1;
    --liveObjects_;
    listsDirty_ = true;
    // The object is moved out of its slot first, so the slot is already empty when the component
    // destructors run at the end of this function. The reference o is good only until then.
    auto doomed = std::move(s.obj); // components are destroyed with it
    freeObjectSlots_.push_back(slot);
}

// Tears a tree down in separate passes: unlink it from the parent, collect it, disable everything,
// call onDestroy everywhere, and only then free memory. A handler can therefore still reach any
// object of the tree. For A with children B and C the collected order is A, C, B, and the last two
// passes run B, C, A.
void World::destroyNow(GameObject& root) {
    if (!root.alive_) return;
    // Teardown: the whole tree is disabled first, then destroyed children first, in reverse order.
    root.destroyPending_ = true;
    ++usableVersion_;
    if (GameObject* p = root.parent()) {
        auto& ch = p->children_;
        ch.erase(std::remove_if(ch.begin(), ch.end(), [&](const Ref<GameObject>& r) { return r.handle() == root.handle_; }),
                 ch.end());
    }
    std::vector<GameObject*> order; // parents before children
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        order.push_back(o);
        o->destroyPending_ = true;
        for (auto& ch : o->children_)
            if (GameObject* c = ch.get()) stack.push_back(c);
    }
    for (GameObject* o : order) {
        if (o->activeInHierarchy_) {
            o->activeInHierarchy_ = false;
            for (auto& c : o->components_) deactivateComponent(*c);
        }
    }
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        GameObject* o = *it;
        for (auto c = o->components_.rbegin(); c != o->components_.rend(); ++c) {
            (*c)->stopAllRoutines();
            // onDestroy answers awake: a component whose object was never active gets neither.
            if ((*c)->awoken_) (*c)->onDestroy();
        }
        o->alive_ = false;
    }
    for (auto it = order.rbegin(); it != order.rend(); ++it) freeObject(**it);
}

// Splits at the first slash: for City/Block/Lamp it looks for a root named City and asks it for
// Block/Lamp. If several roots share the name, a later one is tried when an earlier one lacks the
// rest of the path.
GameObject* World::find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    for (Handle h : rootOrder_) {
        GameObject* o = objectAt(h);
        if (!o || !o->parent_.empty() || o->name_ != rootName) continue;
        if (slash == std::string_view::npos) return o;
        if (GameObject* f = o->find(path.substr(slash + 1))) return f;
    }
    return nullptr;
}

GameObject* World::findWithTag(std::string_view tag) const {
    auto it = tagIndex_.find(tag);
    if (it == tagIndex_.end()) return nullptr;
    // The list may still hold handles of freed objects until the next compactLists, so each one is
    // resolved before use.
    for (Handle h : it->second)
        if (GameObject* o = objectAt(h); o && o->activeInHierarchy_ && !o->destroyPending_) return o;
    return nullptr;
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag, bool includeInactive) const {
    std::vector<GameObject*> out;
    auto it = tagIndex_.find(tag);
    if (it == tagIndex_.end()) return out;
    out.reserve(it->second.size());
    for (Handle h : it->second)
        if (GameObject* o = objectAt(h); o && !o->destroyPending_ && (includeInactive || o->activeInHierarchy_))
            out.push_back(o);
    return out;
}

std::vector<GameObject*> World::roots() const {
    std::vector<GameObject*> out;
    for (Handle h : rootOrder_)
        if (GameObject* o = objectAt(h); o && o->parent_.empty()) out.push_back(o);
    return out;
}

std::vector<Component*> World::allComponents(bool includeInactive) const {
    std::vector<Component*> out;
    for (auto& s : components_)
        if (s.ptr && s.ptr->owner_->alive_ && !s.ptr->owner_->destroyPending_ &&
            (includeInactive || s.ptr->isActiveAndEnabled()))
            out.push_back(s.ptr);
    // Slots are reused, so a young component can sit in a low slot. Sorting by serial gives
    // creation order whatever the slot.
    sortBySerial(out);
    return out;
}

void World::sortBySerial(std::vector<Component*>& list) {
    // A list of a whole city's components is in order but for the reused slots: a look first, and
    // the keys copied out for the sort, so that no comparison has to fetch a component.
    auto earlier = [](const Component* a, const Component* b) { return a->serial_ < b->serial_; };
    if (std::is_sorted(list.begin(), list.end(), earlier)) return;
    std::vector<std::pair<uint64_t, Component*>> keyed;
    keyed.reserve(list.size());
    for (Component* c : list) keyed.emplace_back(c->serial_, c);
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < list.size(); ++i) list[i] = keyed[i].second;
}

std::vector<Component*> World::componentsOfType(const TypeInfo& type, bool includeInactive) const {
    std::vector<Component*> out;
    // The exact comparison spares the dynamic_cast behind isInstance, which is needed only to
    // accept derived classes.
    for (Component* c : allComponents(includeInactive))
        if (&c->type() == &type || (type.isInstance && type.isInstance(c))) out.push_back(c);
    return out;
}

// ---------------------------------------------------------------------------------------------
// Delayed calls and routines

void World::scheduleInvoke(Component& c, std::string_view opName, double delay, double interval, bool repeating) {
    // The name is looked up now, so a wrong one is reported where the call is made and not when it
    // falls due.
    const OpInfo* op = c.type().op(opName);
    if (!op || op->arg != ValueKind::None) {
        Log::error("delayed call '" + std::string(opName) + "': " + c.type().name +
                   " has no operation without arguments of that name (object '" + c.gameObject().path() + "')");
        return;
    }
    if (!std::isfinite(delay) || delay < 0) delay = 0;
    // Repeats come at least a millisecond apart, which also gives a zero, negative or NaN interval
    // a usable value.
    if (repeating && (!std::isfinite(interval) || interval < 1e-3)) interval = 1e-3;
    invokes_.emplace(InvokeKey{time_.time + delay, nextInvokeSeq_++},
                     InvokeEntry{c.handle_, op, std::string(opName), interval, repeating});
}

// An empty operation name matches every delayed call of the component; hasInvoke reads it the same
// way.
void World::cancelInvokes(const Component& c, std::string_view op) {
    for (auto it = invokes_.begin(); it != invokes_.end();) {
        if (it->second.target == c.handle_ && (op.empty() || it->second.name == op)) it = invokes_.erase(it);
        else ++it;
    }
}

bool World::hasInvoke(const Component& c, std::string_view op) const {
    for (auto& [k, e] : invokes_)
        if (e.target == c.handle_ && (op.empty() || e.name == op)) return true;
    return false;
}

void World::runDelayed() {
    // Calls scheduled during this pass wait for the next frame, so a chain of zero delays cannot spin.
    // No call is ever due before the calls already waiting (delays are never negative, and a tie goes
    // by the order of scheduling), so the next call to run is always the first of the list: the pass
    // takes the front until it is not due yet or was scheduled during the pass. Each call costs one
    // look at the front, however many are due.
    const uint64_t seqLimit = nextInvokeSeq_;
    int ran = 0;
    while (!invokes_.empty()) {
        auto it = invokes_.begin();
        if (it->first.due > time_.time || it->first.seq >= seqLimit) break;
        if (++ran > kMaxInvokesPerFrame) {
            Log::error("more than " + std::to_string(kMaxInvokesPerFrame) + " delayed calls in one frame (last: '" +
                       it->second.name + "'): a runaway chain; the rest wait for the next frame");
            break;
        }
        auto node = invokes_.extract(it); // unlinked before it runs: the call may cancel or destroy anything
        Component* c = componentAt(node.mapped().target);
        // A call whose target is gone is dropped, and a repeating one ends with it. Only
        // destruction counts here: a disabled component still gets its delayed calls.
        if (!c || !c->owner_->alive_ || c->owner_->destroyPending_) continue;
        // Copied out because the node is moved away below when the call repeats.
        const OpInfo* op = node.mapped().op;
        // The next due time is never in the past, so missed repeats are skipped, not caught up.
        // Due at 10.000 with an interval of 0.001 and run at 10.016, the call is next due just
        // after 10.016. Its new sequence number keeps it out of this pass.
        if (node.mapped().repeating) {
            // Back in the list before it runs, so that the call can cancel its own repeat.
            node.key() = InvokeKey{std::max(node.key().due + node.mapped().interval, time_.time + 1e-9), nextInvokeSeq_++};
            invokes_.insert(std::move(node));
        }
        op->call(*c, Value{});
    }
}

void World::routineStarted(Component& c) {
    if (std::find(routineOwners_.begin(), routineOwners_.end(), c.handle_) == routineOwners_.end())
        routineOwners_.push_back(c.handle_);
}

// A routine can be stopped from within its own body, and destroying a coroutine that is not
// suspended is undefined. The frames are therefore parked here until endOfFrame.
void World::retireRoutines(std::vector<Routine>&& routines) {
    for (auto& r : routines) retiredRoutines_.push_back(std::move(r));
}

void World::runRoutines() {
    // An index loop, because a resumed routine may start one on another component and so lengthen
    // routineOwners_.
    for (size_t k = 0; k < routineOwners_.size(); ++k) {
        Handle owner = routineOwners_[k];
        Component* c = componentAt(owner);
        if (!c) continue;
        // Routines are remembered by frame address, since resuming one may move or erase entries
        // of routines_. Those started during the pass are not in the snapshot. Retired frames stay
        // allocated until the end of the frame, so a new routine cannot take over one of their
        // addresses.
        std::vector<const void*> snapshot;
        for (auto& r : c->routines_) snapshot.push_back(r.address());
        for (const void* addr : snapshot) {
            c = componentAt(owner);
            if (!c) break;
            auto find = [&]() -> Routine* {
                for (auto& r : c->routines_)
                    if (r.address() == addr) return &r;
                return nullptr;
            };
            Routine* r = find();
            if (!r) continue; // stopped meanwhile
            bool running = r->step(time_.time, time_.realtime, time_.frameCount);
            if (!running) {
                // The pointer r may be stale after step(), so the component and the routine's
                // entry are both looked up again.
                c = componentAt(owner);
                if (!c) break;
                auto& rs = c->routines_;
                for (auto it = rs.begin(); it != rs.end(); ++it)
                    if (it->address() == addr) {
                        retiredRoutines_.push_back(std::move(*it));
                        rs.erase(it);
                        break;
                    }
            }
        }
    }
    routineOwners_.erase(std::remove_if(routineOwners_.begin(), routineOwners_.end(),
                                        [&](Handle h) {
                                            Component* c = componentAt(h);
                                            return !c || c->routines_.empty();
                                        }),
                         routineOwners_.end());
}

// ---------------------------------------------------------------------------------------------
// The frame

void World::runStarts() {
    // Repeats until the queue stays empty, so components that a start() creates and enables are
    // started in the same frame. Within a batch the order is creation order, whatever order they
    // were enabled in.
    while (!startQueue_.empty()) {
        std::vector<Handle> batch;
        batch.swap(startQueue_);
        std::vector<Component*> comps;
        for (Handle h : batch)
            if (Component* c = componentAt(h)) comps.push_back(c);
        sortBySerial(comps);
        std::vector<Handle> sorted;
        for (Component* c : comps) sorted.push_back(c->handle_);
        for (Handle h : sorted) {
            Component* c = componentAt(h);
            if (!c) continue;
            // Cleared before the test below. A component skipped for being disabled could
            // otherwise never enter the queue again.
            c->startQueued_ = false;
            if (c->started_ || !c->isActiveAndEnabled()) continue; // queued again when enabled
            c->started_ = true;
            c->start();
        }
    }
}

void World::runUpdates() {
    // Components added during the pass land at the end of this list and are reached, but started_
    // is still false, so their first update comes after runStarts in the next frame.
    for (size_t k = 0; k < updateList_.size(); ++k) {
        Component* c = componentAt(updateList_[k]);
        if (c && c->started_ && c->isActiveAndEnabled()) c->update();
    }
}

void World::runAnimation() {
    const TypeInfo& animator = typeInfo<Animator>();
    for (size_t k = 0; k < ikList_.size(); ++k) {
        Component* c = componentAt(ikList_[k]);
        // The hook runs only on objects that also carry an Animator.
        if (c && c->started_ && c->isActiveAndEnabled() && c->owner_->getComponent(animator)) c->onAnimatorIK();
    }
}

void World::runLateUpdates() {
    for (size_t k = 0; k < lateUpdateList_.size(); ++k) {
        Component* c = componentAt(lateUpdateList_[k]);
        if (c && c->started_ && c->isActiveAndEnabled()) c->lateUpdate();
    }
}

void World::frame(const InputState& input, float realDelta) {
    ++time_.frameCount;
    inFrame_ = true;
    phase(FramePhase::Input);
    input_.sample(input);
    for (auto& s : systems_) s->beginFrame(*this);

    phase(FramePhase::Time);
    if (!std::isfinite(realDelta) || realDelta < 0) realDelta = 0;
    // A long hitch is cut short for both clocks: a frame of 0.5 real seconds counts as 0.1, and at
    // a time scale of 0.5 game time moves on by 0.05.
    realDelta = std::min(realDelta, Time::kMaxRealStep);
    time_.unscaledDeltaTime = realDelta;
    time_.deltaTime = realDelta * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.realtime += realDelta;

    phase(FramePhase::Start);
    // Runs ahead of the fixed steps and updates, since the passes below skip any component that
    // has not started.
    runStarts();

    phase(FramePhase::Fixed);
    if (time_.timeScale > 0) {
        time_.fixedAccumulator += time_.deltaTime;
        int steps = 0;
        // A small tolerance keeps a 1/60 s frame from drifting into 0 or 2 steps through rounding.
        while (time_.fixedAccumulator >= time_.fixedDeltaTime - 1e-6) {
            // At the default step and scale 1 a clamped frame needs about 6 steps, below the
            // limit. At scale 2 it would need about 12: 8 are run and the remaining time is thrown
            // away, so a slow frame cannot pile up work for the next.
            if (++steps > kMaxFixedStepsPerFrame) {
                time_.fixedAccumulator = 0;
                break;
            }
            for (auto& s : systems_) s->fixedStep(*this, time_.fixedDeltaTime);
            time_.fixedAccumulator -= time_.fixedDeltaTime;
            ++time_.fixedStepCount;
        }
        // The tolerance may let a step run slightly early and leave a tiny negative rest, which is
        // set to 0.
        if (time_.fixedAccumulator < 0) time_.fixedAccumulator = 0;
    }

    phase(FramePhase::Update);
    runUpdates();

    phase(FramePhase::Delayed);
    runDelayed();
    runRoutines();

    phase(FramePhase::Animation);
    runAnimation();

    phase(FramePhase::LateUpdate);
    runLateUpdates();
    for (auto& s : systems_) s->afterLateUpdate(*this);

    phase(FramePhase::EndOfFrame);
    // Comes before the systems' endFrame, so they see the World with the destroyed objects already
    // gone.
    endOfFrame();
    for (auto& s : systems_) s->endFrame(*this);
    inFrame_ = false;
}

// Drops stale entries in one sweep. They may linger until then because readers resolve each handle
// first. remove_if keeps the order of the survivors, and with it the order of the steps.
void World::compactLists() {
    auto prune = [&](std::vector<Handle>& list) {
        list.erase(std::remove_if(list.begin(), list.end(), [&](Handle h) { return componentAt(h) == nullptr; }),
                   list.end());
    };
    prune(updateList_);
    prune(lateUpdateList_);
    prune(ikList_);
    rootOrder_.erase(std::remove_if(rootOrder_.begin(), rootOrder_.end(),
                                    [&](Handle h) {
                                        GameObject* o = objectAt(h);
                                        return !o || !o->parent_.empty();
                                    }),
                     rootOrder_.end());
    for (auto& [tag, list] : tagIndex_)
        list.erase(std::remove_if(list.begin(), list.end(), [&](Handle h) { return objectAt(h) == nullptr; }),
                   list.end());
    listsDirty_ = false;
}

void World::endOfFrame() {
    for (auto it = timedDestroys_.begin(); it != timedDestroys_.end();) {
        if (it->due <= time_.time) {
            // Goes through destroy() and not destroyNow(), so that the subtree is marked and joins
            // the queue worked off below.
            if (GameObject* o = objectAt(it->obj)) destroy(o);
            it = timedDestroys_.erase(it);
        } else {
            ++it;
        }
    }
    if (!pendingComponentDestroys_.empty()) {
        // Taken out before the loop, as onDestroy may queue more components. Those wait for the
        // next frame, unlike objects, whose queue is emptied in a loop.
        auto list = std::move(pendingComponentDestroys_);
        pendingComponentDestroys_.clear();
        for (Handle h : list) {
            Component* c = componentAt(h);
            if (!c) continue;
            GameObject& o = *c->owner_;
            if (o.activeInHierarchy_) deactivateComponent(*c);
            c->stopAllRoutines();
            if (c->awoken_) c->onDestroy();
            ComponentSlot& cs = components_[h.slot];
            // The slot is emptied and its generation raised before the component is erased, so
            // handles to it already read as empty while its destructor runs.
            cs.ptr = nullptr;
            ++componentSetVersion_;
            ++usableVersion_;
            if (++cs.gen == 0) cs.gen = 1;
            freeComponentSlots_.push_back(h.slot);
            auto& v = o.components_;
            for (auto ci = v.begin(); ci != v.end(); ++ci)
                if (ci->get() == c) {
                    v.erase(ci);
                    break;
                }
            listsDirty_ = true;
        }
    }
    // Destroying may queue more destroys (onDestroy handlers): loop until quiet.
    while (!pendingDestroys_.empty()) {
        auto list = std::move(pendingDestroys_);
        pendingDestroys_.clear();
        for (Handle h : list)
            if (GameObject* o = objectAt(h)) destroyNow(*o);
    }
    // The routine pass is over and no routine is being resumed from here, so the parked frames can
    // be destroyed.
    retiredRoutines_.clear();

    advanceSceneLoads();
    if (listsDirty_) compactLists();
}

void World::destroyAllNow() {
    // The systems hear of the unloading first, while the objects still exist.
    for (auto& s : systems_) s->sceneUnloading(*this);
    // A copy, because onDestroy handlers may add to rootOrder_ during the loop.
    std::vector<Handle> all = rootOrder_;
    for (Handle h : all)
        if (GameObject* o = objectAt(h); o && o->parent_.empty()) destroyNow(*o);
    // Cleared after the teardown, which also discards whatever the onDestroy handlers scheduled.
    invokes_.clear();
    timedDestroys_.clear();
    retiredRoutines_.clear();
    compactLists();
}

void World::applicationQuit() {
    // Inactive components are told too. The list holds plain pointers, which survive a handler
    // calling destroy(), since that only queues.
    for (Component* c : allComponents(true)) c->onApplicationQuit();
}

void World::applicationPause(bool paused) {
    for (Component* c : allComponents(true)) c->onApplicationPause(paused);
}

} // namespace siren
