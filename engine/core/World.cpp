#include "engine/core/World.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneData.h"
#include "engine/scene/SceneLoadOp.h"
#include "engine/scene/SceneLoader.h"

namespace siren {

namespace {
World* gCurrent = nullptr;
constexpr int kMaxFixedStepsPerFrame = 8;
} // namespace

GameObject* resolveObject(Handle h) { return gCurrent ? gCurrent->objectAt(h) : nullptr; }
Component* resolveComponent(Handle h) { return gCurrent ? gCurrent->componentAt(h) : nullptr; }
Handle handleOf(const GameObject* o) { return o ? o->handle() : Handle{}; }
Handle handleOf(const Component* c) { return c ? c->handle() : Handle{}; }

World::World() {
    previousCurrent_ = gCurrent;
    gCurrent = this;
}

World::~World() {
    if (asyncLoad_ && asyncLoad_->worker_.joinable()) asyncLoad_->worker_.join();
    // Tear down without lifecycle calls: the program is going away.
    invokes_.clear();
    retiredRoutines_.clear();
    for (auto& s : objects_)
        if (s.obj) s.obj->components_.clear();
    objects_.clear();
    systems_.clear();
    if (gCurrent == this) gCurrent = previousCurrent_;
}

World* World::current() { return gCurrent; }
void World::makeCurrent() { gCurrent = this; }


void World::setTimeScale(float s) {
    if (!std::isfinite(s) || s < 0) s = 0;
    time_.timeScale = s;
}

// ---------------------------------------------------------------------------------------------
// Objects

GameObject* World::createObject(std::string name, GameObject* parent) {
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
    c.handle_ = {slot, components_[slot].gen};
    c.serial_ = nextComponentSerial_++;
    const TypeInfo& t = *c.type_;
    if (t.hasUpdate) updateList_.push_back(c.handle_);
    if (t.hasLateUpdate) lateUpdateList_.push_back(c.handle_);
    if (t.hasAnimatorIK) ikList_.push_back(c.handle_);
    GameObject& o = *c.owner_;
    if (activationDepth_ == 0 && o.activeInHierarchy_ && !o.destroyPending_) activateComponent(c);
}

void World::activateComponent(Component& c) {
    GameObject& o = *c.owner_;
    if (!c.awoken_) {
        c.awoken_ = true;
        c.awake();
        if (!o.activeInHierarchy_ || o.destroyPending_) return; // awake deactivated or destroyed it
    }
    if (c.enabled_ && !c.enabledCalled_) {
        c.enabledCalled_ = true;
        c.onEnable();
        if (!c.started_ && !c.startQueued_) {
            c.startQueued_ = true;
            startQueue_.push_back(c.handle_);
        }
    }
}

void World::deactivateComponent(Component& c) {
    if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        c.onDisable();
    }
    c.stopAllRoutines();
}

void World::propagateActive(GameObject& o, bool parentActive) {
    bool now = o.activeSelf_ && parentActive && !o.destroyPending_ && o.alive_;
    if (now != o.activeInHierarchy_) {
        o.activeInHierarchy_ = now;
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
    for (size_t k = 0; k < o.children_.size(); ++k)
        if (GameObject* ch = o.children_[k].get()) propagateActive(*ch, o.activeInHierarchy_);
}

void World::objectActiveChanged(GameObject& o) {
    if (activationDepth_ > 0) return;
    GameObject* p = o.parent();
    if (!p && std::find(rootOrder_.begin(), rootOrder_.end(), o.handle_) == rootOrder_.end())
        rootOrder_.push_back(o.handle_);
    propagateActive(o, p ? p->activeInHierarchy_ : true);
}

void World::componentEnabledChanged(Component& c) {
    if (activationDepth_ > 0) return;
    GameObject& o = *c.owner_;
    if (!o.activeInHierarchy_ || o.destroyPending_) return;
    if (c.enabled_) activateComponent(c);
    else deactivateComponent(c);
}

std::vector<Handle> World::takePoseChanges() {
    std::vector<Handle> out;
    out.swap(poseChanges_);
    for (Handle h : out)
        if (GameObject* o = objectAt(h)) o->poseChangeQueued_ = false;
    return out;
}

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
    if (seconds > 0) {
        timedDestroys_.push_back({time_.time + seconds, obj->handle_});
        return;
    }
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
    pendingDestroys_.push_back(obj->handle_);
}

void World::destroy(Component* c) {
    if (c) pendingComponentDestroys_.push_back(c->handle_);
}

void World::freeObject(GameObject& o) {
    for (auto& c : o.components_) {
        ComponentSlot& cs = components_[c->handle_.slot];
        cs.ptr = nullptr;
        ++componentSetVersion_;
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
    auto doomed = std::move(s.obj); // components are destroyed with it
    freeObjectSlots_.push_back(slot);
}

void World::destroyNow(GameObject& root) {
    if (!root.alive_) return;
    // Teardown: the whole tree is disabled first, then destroyed children first, in reverse order.
    root.destroyPending_ = true;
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
            if ((*c)->awoken_) (*c)->onDestroy();
        }
        o->alive_ = false;
    }
    for (auto it = order.rbegin(); it != order.rend(); ++it) freeObject(**it);
}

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
    for (Component* c : allComponents(includeInactive))
        if (&c->type() == &type || (type.isInstance && type.isInstance(c))) out.push_back(c);
    return out;
}

// ---------------------------------------------------------------------------------------------
// Delayed calls and routines

void World::scheduleInvoke(Component& c, std::string_view opName, double delay, double interval, bool repeating) {
    const OpInfo* op = c.type().op(opName);
    if (!op || op->arg != ValueKind::None) {
        Log::error("delayed call '" + std::string(opName) + "': " + c.type().name +
                   " has no operation without arguments of that name (object '" + c.gameObject().path() + "')");
        return;
    }
    if (!std::isfinite(delay) || delay < 0) delay = 0;
    if (repeating && (!std::isfinite(interval) || interval < 1e-3)) interval = 1e-3;
    invokes_.emplace(InvokeKey{time_.time + delay, nextInvokeSeq_++},
                     InvokeEntry{c.handle_, op, std::string(opName), interval, repeating});
}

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
        if (!c || !c->owner_->alive_ || c->owner_->destroyPending_) continue;
        const OpInfo* op = node.mapped().op;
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

void World::retireRoutines(std::vector<Routine>&& routines) {
    for (auto& r : routines) retiredRoutines_.push_back(std::move(r));
}

void World::runRoutines() {
    for (size_t k = 0; k < routineOwners_.size(); ++k) {
        Handle owner = routineOwners_[k];
        Component* c = componentAt(owner);
        if (!c) continue;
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
            c->startQueued_ = false;
            if (c->started_ || !c->isActiveAndEnabled()) continue; // queued again when enabled
            c->started_ = true;
            c->start();
        }
    }
}

void World::runUpdates() {
    for (size_t k = 0; k < updateList_.size(); ++k) {
        Component* c = componentAt(updateList_[k]);
        if (c && c->started_ && c->isActiveAndEnabled()) c->update();
    }
}

void World::runAnimation() {
    const TypeInfo& animator = typeInfo<Animator>();
    for (size_t k = 0; k < ikList_.size(); ++k) {
        Component* c = componentAt(ikList_[k]);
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
    realDelta = std::min(realDelta, Time::kMaxRealStep);
    time_.unscaledDeltaTime = realDelta;
    time_.deltaTime = realDelta * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.realtime += realDelta;

    phase(FramePhase::Start);
    runStarts();

    phase(FramePhase::Fixed);
    if (time_.timeScale > 0) {
        time_.fixedAccumulator += time_.deltaTime;
        int steps = 0;
        // A small tolerance keeps a 1/60 s frame from drifting into 0 or 2 steps through rounding.
        while (time_.fixedAccumulator >= time_.fixedDeltaTime - 1e-6) {
            if (++steps > kMaxFixedStepsPerFrame) {
                time_.fixedAccumulator = 0;
                break;
            }
            for (auto& s : systems_) s->fixedStep(*this, time_.fixedDeltaTime);
            time_.fixedAccumulator -= time_.fixedDeltaTime;
            ++time_.fixedStepCount;
        }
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
    endOfFrame();
    for (auto& s : systems_) s->endFrame(*this);
    inFrame_ = false;
}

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
            if (GameObject* o = objectAt(it->obj)) destroy(o);
            it = timedDestroys_.erase(it);
        } else {
            ++it;
        }
    }
    if (!pendingComponentDestroys_.empty()) {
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
            cs.ptr = nullptr;
            ++componentSetVersion_;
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
    retiredRoutines_.clear();

    if (!pendingScene_.empty()) {
        std::string name = std::move(pendingScene_);
        pendingScene_.clear();
        if (asyncLoad_) dropAsyncLoad("a load of '" + name + "' came first");
        loadSceneNow(name);
    } else if (asyncLoad_) {
        if (time_.frameCount > asyncLoad_->requestFrame_) {
            finishAsyncLoad();
        } else {
            // The request's frame ends: wait for the read, activate at the end of the next frame.
            if (asyncLoad_->worker_.joinable()) asyncLoad_->worker_.join();
            asyncLoad_->progress_ = 0.9f;
        }
    }
    if (listsDirty_) compactLists();
}

void World::destroyAllNow() {
    for (auto& s : systems_) s->sceneUnloading(*this);
    std::vector<Handle> all = rootOrder_;
    for (Handle h : all)
        if (GameObject* o = objectAt(h); o && o->parent_.empty()) destroyNow(*o);
    invokes_.clear();
    timedDestroys_.clear();
    retiredRoutines_.clear();
    compactLists();
}

void World::applicationQuit() {
    for (Component* c : allComponents(true)) c->onApplicationQuit();
}

void World::applicationPause(bool paused) {
    for (Component* c : allComponents(true)) c->onApplicationPause(paused);
}

// ---------------------------------------------------------------------------------------------
// Building objects from scene data

namespace {

struct BuildMap {
    std::unordered_map<std::string, GameObject*> byPath;
};

void resolveValue(const World& w, Value& v, const BuildMap& map, const FieldInfo& f, const std::string& file) {
    (void)w;
    if (v.kind == ValueKind::Object || v.kind == ValueKind::Component || v.kind == ValueKind::Binding) {
        v.h = {};
        if (v.ref.empty()) return;
        auto it = map.byPath.find(v.ref);
        if (it == map.byPath.end()) {
            Log::error(file + ": field '" + f.name + "': reference '" + v.ref + "' not found");
            return;
        }
        if (v.kind == ValueKind::Component) {
            const TypeInfo* want = f.refType ? f.refType() : nullptr;
            Component* c = want ? it->second->getComponent(*want) : nullptr;
            v.h = c ? c->handle() : Handle{};
        } else {
            v.h = it->second->handle();
        }
    }
    for (auto& e : v.list) resolveValue(w, e, map, f, file);
}

} // namespace

static GameObject* buildTree(World& w, const ObjectData& od, GameObject* parent, const std::string& parentPath,
                             BuildMap& map, std::vector<std::pair<Component*, const ComponentData*>>& comps) {
    GameObject* o = w.createObject(od.name, parent);
    std::string path = parentPath.empty() ? od.name : parentPath + "/" + od.name;
    map.byPath.emplace(path, o);
    if (!od.tag.empty()) o->setTag(od.tag);
    o->setLocalPosition(od.position);
    o->setLocalRotation(od.rotation);
    o->setLocalScale(od.scale);
    o->setLifetime(od.lifetime);
    o->setKeepAcrossLoads(od.keepAcrossLoads && !parent);
    o->setActive(od.active);
    for (auto& cd : od.components) {
        Component* c = o->addComponent(*cd.type);
        if (!c) continue;
        c->setEnabled(cd.enabled);
        comps.emplace_back(c, &cd);
    }
    for (auto& ch : od.children) buildTree(w, ch, o, path, map, comps);
    return o;
}

GameObject* World::spawn(const ObjectData& data, GameObject* parent, const std::string& file) {
    BuildMap map;
    std::vector<std::pair<Component*, const ComponentData*>> comps;
    ++activationDepth_;
    GameObject* root = buildTree(*this, data, parent, "", map, comps);
    for (auto& [c, cd] : comps)
        for (auto& [f, v] : cd->fields) {
            Value val = v;
            resolveValue(*this, val, map, *f, file);
            f->set(*c, val);
        }
    --activationDepth_;
    if (activationDepth_ == 0) {
        root->activeInHierarchy_ = false;
        objectActiveChanged(*root);
    }
    return root;
}

bool World::loadSceneFromData(const SceneData& data) {
    for (auto& s : systems_) s->sceneUnloading(*this);
    unloadSceneObjects();
    sceneName_ = data.name;
    ++sceneLoads_;
    BuildMap map;
    std::vector<std::pair<Component*, const ComponentData*>> comps;
    std::vector<GameObject*> roots;
    ++activationDepth_;
    for (auto& od : data.roots) roots.push_back(buildTree(*this, od, nullptr, "", map, comps));
    for (auto& [c, cd] : comps)
        for (auto& [f, v] : cd->fields) {
            Value val = v;
            resolveValue(*this, val, map, *f, data.file);
            f->set(*c, val);
        }
    --activationDepth_;
    // Every creation step of the scene runs before any start step (those come next frame).
    for (GameObject* r : roots)
        if (objectAt(r->handle_)) objectActiveChanged(*r);
    for (auto& s : systems_) s->sceneLoaded(*this);
    return true;
}

void World::unloadSceneObjects() {
    std::vector<Handle> doomed;
    for (Handle h : rootOrder_)
        if (GameObject* o = objectAt(h); o && o->parent_.empty() && !o->keepAcrossLoads_) doomed.push_back(h);
    for (Handle h : doomed)
        if (GameObject* o = objectAt(h)) destroyNow(*o);
    timedDestroys_.erase(std::remove_if(timedDestroys_.begin(), timedDestroys_.end(),
                                        [&](const TimedDestroy& t) { return objectAt(t.obj) == nullptr; }),
                         timedDestroys_.end());
    for (auto it = invokes_.begin(); it != invokes_.end();) {
        if (!componentAt(it->second.target)) it = invokes_.erase(it);
        else ++it;
    }
    compactLists();
}

bool World::loadSceneNow(const std::string& name) {
    std::string err;
    auto data = readSceneFile(assetRoot_, name, err);
    if (!data) {
        lastLoadError_ = err;
        Log::error("scene '" + name + "' not loaded: " + err);
        return false;
    }
    lastLoadError_.clear();
    return loadSceneFromData(*data);
}

void World::loadScene(std::string name) { pendingScene_ = std::move(name); }

std::shared_ptr<SceneLoadOp> World::loadSceneAsync(std::string name) {
    if (asyncLoad_) return asyncLoad_;
    auto op = std::make_shared<SceneLoadOp>(name);
    auto root = assetRoot_;
    SceneLoadOp* raw = op.get();
    op->requestFrame_ = inFrame_ ? time_.frameCount : time_.frameCount + 1; // between frames: the next one
    // The worker touches only the op's data; progress is set by the main thread at frame ends, so a
    // run sees the same values whatever the machine's speed.
    op->worker_ = std::thread([raw, root, name] {
        std::string err;
        raw->data_ = readSceneFile(root, name, err);
        raw->error_ = err;
    });
    asyncLoad_ = op;
    return op;
}

void World::dropAsyncLoad(const std::string& why) {
    auto op = std::move(asyncLoad_);
    asyncLoad_.reset();
    if (op->worker_.joinable()) op->worker_.join();
    Log::debug("background load of '" + op->sceneName_ + "' dropped: " + why);
    op->failed_ = true;
    op->done_ = true;
}

void World::finishAsyncLoad() {
    auto op = std::move(asyncLoad_);
    asyncLoad_.reset();
    if (op->worker_.joinable()) op->worker_.join();
    if (!op->data_) {
        lastLoadError_ = op->error_;
        Log::error("scene '" + op->sceneName_ + "' not loaded: " + op->error_);
        op->failed_ = true;
        op->done_ = true;
        return;
    }
    op->data_->name = op->sceneName_;
    lastLoadError_.clear();
    loadSceneFromData(*op->data_);
    op->progress_ = 1.0f;
    op->done_ = true;
}

// ---------------------------------------------------------------------------------------------
// Templates and copies

GameObject* World::instantiate(std::string_view templateName, Vec3 position, Quat rotation, GameObject* parent) {
    std::string name(templateName);
    auto it = templateCache_.find(name);
    if (it == templateCache_.end()) {
        std::string err;
        auto data = readTemplateFile(assetRoot_, name, err);
        if (!data) {
            Log::error("template '" + name + "' not loaded: " + err);
            return nullptr;
        }
        it = templateCache_.emplace(name, std::move(data)).first;
    }
    const SceneData& data = *it->second;
    ObjectData root = data.roots.front();
    root.position = position;
    root.rotation = rotation;
    return spawn(root, parent, data.file);
}

GameObject* World::instantiate(const TemplateRef& tmpl, Vec3 position, Quat rotation, GameObject* parent) {
    if (tmpl.empty()) {
        Log::error("instantiate: empty template reference");
        return nullptr;
    }
    return instantiate(tmpl.name, position, rotation, parent);
}

namespace {
void remapValue(Value& v, const std::unordered_map<uint64_t, Handle>& objs, const std::unordered_map<uint64_t, Handle>& comps) {
    auto key = [](Handle h) { return (uint64_t(h.slot) << 32) | h.gen; };
    if (v.kind == ValueKind::Object || v.kind == ValueKind::Binding) {
        auto it = objs.find(key(v.h));
        if (it != objs.end()) v.h = it->second;
    } else if (v.kind == ValueKind::Component) {
        auto it = comps.find(key(v.h));
        if (it != comps.end()) v.h = it->second;
    }
    for (auto& e : v.list) remapValue(e, objs, comps);
}
} // namespace

GameObject* World::clone(const GameObject& source, Vec3 position, Quat rotation, GameObject* parent) {
    std::unordered_map<uint64_t, Handle> objMap, compMap;
    std::vector<std::pair<const Component*, Component*>> pairs;
    auto key = [](Handle h) { return (uint64_t(h.slot) << 32) | h.gen; };
    ++activationDepth_;
    std::function<GameObject*(const GameObject&, GameObject*)> copy = [&](const GameObject& src, GameObject* par) {
        GameObject* o = createObject(src.name_, par);
        objMap[key(src.handle_)] = o->handle_;
        if (!src.tag_.empty()) o->setTag(src.tag_);
        o->setLocalPosition(src.localPosition_);
        o->setLocalRotation(src.localRotation_);
        o->setLocalScale(src.localScale_);
        o->setLifetime(src.lifetime_);
        o->setActive(src.activeSelf_);
        for (auto& c : src.components_) {
            Component* n = o->addComponent(*c->type_);
            if (!n) continue;
            n->setEnabled(c->enabled_);
            compMap[key(c->handle_)] = n->handle_;
            pairs.emplace_back(c.get(), n);
        }
        for (auto& ch : src.children_)
            if (const GameObject* s = ch.get()) copy(*s, o);
        return o;
    };
    GameObject* root = copy(source, parent);
    root->setPosition(position);
    root->setRotation(rotation);
    for (auto& [from, to] : pairs)
        for (auto& f : from->type_->fields) {
            Value v = f.get(*from);
            remapValue(v, objMap, compMap);
            f.set(*to, v);
        }
    --activationDepth_;
    if (activationDepth_ == 0) {
        root->activeInHierarchy_ = false;
        objectActiveChanged(*root);
    }
    return root;
}

} // namespace siren
