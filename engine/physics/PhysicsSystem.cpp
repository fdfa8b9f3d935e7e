// The physics bridge, in three sections (contacts are in PhysicsContacts.cpp, queries in
// PhysicsQueries.cpp, shapes in PhysicsShapes.cpp):
//   Registration  colliders and bodies joining, changing and leaving; counts
//   Settings      gravity and which layers collide
//   The step      the push of scripted poses (sync), one Bullet step and the pull back; scene
//                 changes; colliders built, watched and quieted; waking what touches a body
#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsImpl.h"

namespace siren {

namespace {

template <class Rec>
void swapRemove(std::vector<std::unique_ptr<Rec>>& v, int32_t slot, auto setSlot) {
    if (slot < 0 || slot >= int32_t(v.size())) return;
    if (slot != int32_t(v.size()) - 1) {
        std::swap(v[slot], v.back());
        setSlot(*v[slot], slot);
    }
    v.pop_back();
}

// The collider as it is now against what it was built from, field by field from the component
// (this runs for every collider every step; a ColliderSig built just to compare costs more).
bool sameAsBuilt(const ColliderSig& sig, const Collider::Shape& s, const Collider& c, Vec3 scale) {
    return sig.kind == s.kind && sameBits(sig.size, s.size) && sameBits(sig.radius, s.radius) &&
           sameBits(sig.height, s.height) && sig.axis == s.axis && sig.meshRevision == s.meshRevision &&
           sig.trigger == c.isTrigger() && sig.layer == c.layer() && sameBits(sig.center, c.center()) &&
           sameBits(sig.scale, scale);
}

} // namespace

ObjectTag* tagOf(const btCollisionObject* o) {
    return o && o->getUserIndex() == kOurObject ? static_cast<ObjectTag*>(o->getUserPointer()) : nullptr;
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    const ObjectTag* a = tagOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const ObjectTag* b = tagOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if (!a || !b) // not ours: Bullet's own rule
        return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) && (p1->m_collisionFilterGroup & p0->m_collisionFilterMask);
    if (!a->solid || !b->solid) return false;
    if (!(a->layers & b->mask) || !(b->layers & a->mask)) return false;
    if (!a->owner && !b->owner) return false; // two statics never report
    if (a->owner == b->owner) return false;   // parts of one body
    if (a->trigger || b->trigger) return true;
    return a->dynamic || b->dynamic;
}

PhysicsSystem::Impl::Impl() {
    std::fill(std::begin(matrix), std::end(matrix), kAllLayers);
    world.setGravity(toBt(gravity));
    world.getPairCache()->setOverlapFilterCallback(&filter);
    dispatcher.impl = this;
    dispatcher.setNearCallback(&Impl::nearCallback);
    // Statics sleep and are moved by us (with updateSingleAabb), so Bullet need not refresh every box.
    world.setForceUpdateAllAabbs(false);
    // Moving proxies get boxes stretched ahead of them in the broadphase tree, so a car or walker
    // re-enters the tree (and is tested against the city's static boxes) every few steps instead of
    // every step. Only the broadphase pairs grow: contacts still come from the narrow phase.
    broadphase.setVelocityPrediction(1.0f);
}

PhysicsSystem::Impl::~Impl() {
    // Components may already be gone (World teardown): touch only Bullet objects here.
    for (auto& r : colliders)
        if (r->object) world.removeCollisionObject(r->object.get());
    for (auto& [key, b] : batches)
        if (b->object && b->object->getBroadphaseHandle()) world.removeRigidBody(b->object.get());
    for (auto& b : bodies)
        if (b->body && b->inWorld) world.removeRigidBody(b->body.get());
}

PhysicsSystem::PhysicsSystem() : impl_(std::make_unique<Impl>()) {}
PhysicsSystem::~PhysicsSystem() = default;

// ---------------------------------------------------------------------------------------------
// Registration

void PhysicsSystem::addCollider(Collider& c) {
    if (c.system_) return;
    auto r = std::make_unique<ColliderRec>();
    r->c = &c;
    r->handle = c.handle();
    r->serial = c.serial();
    r->obj = &c.gameObject();
    r->tag.collider = r.get();
    c.system_ = this;
    c.slot_ = int32_t(impl_->colliders.size());
    r->polled = true; // until it is built
    impl_->polled.push_back(r.get());
    impl_->colliders.push_back(std::move(r));
}

void PhysicsSystem::removeCollider(Collider& c) {
    if (c.system_ != this) return;
    Impl& m = *impl_;
    ColliderRec& r = *m.colliders[c.slot_];
    if (r.body) {
        auto& ch = r.body->children;
        for (auto& p : ch)
            if (p == &r) p = nullptr;
        r.body->dirty = true;
    }
    m.dropOwnObject(r);
    m.leaveBatch(r);
    m.setWatched(r, false);
    if (r.polled) m.polled.erase(std::find(m.polled.begin(), m.polled.end(), &r));
    if (r.queued) std::replace(m.quietQueue.begin(), m.quietQueue.end(), &r, static_cast<ColliderRec*>(nullptr));
    // Its open trigger pairs stay open: the next dispatch sees them gone and sends the exits.
    swapRemove(m.colliders, c.slot_, [](ColliderRec& moved, int32_t s) { moved.c->slot_ = s; });
    c.system_ = nullptr;
    c.slot_ = -1;
}

void PhysicsSystem::colliderChanged(Collider& c) {
    if (c.system_ == this) impl_->queueQuiet(*impl_->colliders[size_t(c.slot_)]);
}

void PhysicsSystem::colliderDestroyed(Collider& c) {
    removeCollider(c);
    impl_->exitsForDestroyed(c.world(), c.serial(), c);
}

void PhysicsSystem::addBody(Rigidbody& rb) {
    if (rb.system_) return;
    Impl& m = *impl_;
    auto b = std::make_unique<BodyRec>();
    b->rb = &rb;
    b->handle = rb.handle();
    b->serial = rb.serial();
    b->obj = &rb.gameObject();
    b->tag.body = b.get();
    b->tag.owner = b.get();
    if (m.bodyByObject.count(b->obj)) {
        Log::warning("'" + b->obj->path() + "' has more than one Rigidbody; only the first one moves it");
        return;
    }
    m.bodyByObject.emplace(b->obj, b.get());
    rb.system_ = this;
    rb.slot_ = int32_t(m.bodies.size());
    m.topologyRoots.push_back(rb.gameObject().handle());
    m.bodies.push_back(std::move(b));
}

void PhysicsSystem::removeBody(Rigidbody& rb) {
    if (rb.system_ != this) return;
    Impl& m = *impl_;
    BodyRec& b = *m.bodies[rb.slot_];
    // Keep what the body was doing for when it comes back.
    if (b.body) {
        rb.velocity_ = toVec(b.body->getLinearVelocity());
        rb.angularVelocity_ = toVec(b.body->getAngularVelocity());
        if (b.inWorld) {
            m.wakeTouching(b.body.get());
            m.world.removeRigidBody(b.body.get());
        }
    }
    for (auto& r : m.colliders)
        if (r->body == &b) {
            // Its triggers lose their owner; its solid colliders turn static at the next sync.
            m.dropOwnObject(*r);
            r->body = nullptr;
            r->built = false;
        }
    auto it = m.bodyByObject.find(b.obj);
    if (it != m.bodyByObject.end() && it->second == &b) m.bodyByObject.erase(it);
    rb.body_ = nullptr;
    swapRemove(m.bodies, rb.slot_, [](BodyRec& moved, int32_t s) { moved.rb->slot_ = s; });
    rb.system_ = nullptr;
    rb.slot_ = -1;
    // Its own colliders were let go above; nothing else below it depended on it.
}

void PhysicsSystem::bodyDestroyed(Rigidbody& rb) { removeBody(rb); }

void PhysicsSystem::bodyChanged(Rigidbody& rb) {
    if (rb.system_ == this) impl_->bodies[rb.slot_]->dirty = true;
}

size_t PhysicsSystem::bodyCount() const { return impl_->bodies.size(); }
size_t PhysicsSystem::colliderCount() const { return impl_->colliders.size(); }
size_t PhysicsSystem::staticBatchCount() const { return impl_->batches.size(); }
size_t PhysicsSystem::openTriggerPairs() const { return impl_->openTriggers.size(); }
size_t PhysicsSystem::openCollisionPairs() const { return impl_->openCollisions.size(); }

// ---------------------------------------------------------------------------------------------
// Settings

Vec3 PhysicsSystem::gravity() const { return impl_->gravity; }

void PhysicsSystem::setGravity(Vec3 g) {
    if (!finite(g)) {
        Log::error("physics: gravity is not finite; ignored");
        return;
    }
    impl_->gravity = g;
    impl_->world.setGravity(toBt(g));
    for (auto& b : impl_->bodies) b->dirty = true;
}

void PhysicsSystem::setLayerCollision(int32_t a, int32_t b, bool collide) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
        Log::error("physics: layer pair " + std::to_string(a) + "/" + std::to_string(b) + " out of 0..31; ignored");
        return;
    }
    auto set = [&](int32_t row, int32_t col) {
        if (collide) impl_->matrix[row] |= layerBit(col);
        else impl_->matrix[row] &= ~layerBit(col);
    };
    set(a, b);
    set(b, a);
    impl_->matrixDirty = true;
}

bool PhysicsSystem::layersCollide(int32_t a, int32_t b) const {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
    return (impl_->matrix[a] & layerBit(b)) != 0;
}

uint32_t PhysicsSystem::collisionMask(int32_t layer) const {
    return layer >= 0 && layer < kLayerCount ? impl_->matrix[layer] : 0u;
}

// ---------------------------------------------------------------------------------------------
// The step

void PhysicsSystem::fixedStep(World& w, float dt) {
    Impl& m = *impl_;
    m.lastDt = dt;
    m.sync(w);
    for (auto& b : m.bodies)
        if (b->body) {
            b->preLinear = toVec(b->body->getLinearVelocity());
            b->preAngular = toVec(b->body->getAngularVelocity());
        }
    m.triggerTouches.clear();
    m.world.stepSimulation(dt, 0, dt); // exactly one substep of dt
    m.pull();
    m.collectAndDispatch(w);
}

void PhysicsSystem::sceneUnloading(World& w) {
    impl_->exitsForSceneUnload(w);
    impl_->unloading = true;
}

void PhysicsSystem::sceneStarting(World&, const std::string&) {
    Impl& old = *impl_;
    if (!old.colliders.empty() || !old.bodies.empty()) return; // kept objects are still in there
    auto fresh = std::make_unique<Impl>();
    std::copy(std::begin(old.matrix), std::end(old.matrix), std::begin(fresh->matrix));
    fresh->matrixDirty = old.matrixDirty;
    fresh->gravity = old.gravity;
    fresh->world.setGravity(toBt(old.gravity));
    fresh->adopted = old.adopted;
    fresh->unloading = old.unloading;
    fresh->lastDt = old.lastDt;
    impl_ = std::move(fresh);
}

void PhysicsSystem::sceneLoaded(World&) { impl_->unloading = false; }

BodyRec* PhysicsSystem::Impl::findBody(const GameObject* o) const {
    for (; o; o = o->parent()) {
        auto it = bodyByObject.find(o);
        if (it != bodyByObject.end()) return it->second;
    }
    return nullptr;
}

void PhysicsSystem::Impl::sync(World& w) {
    if (!adopted) {
        // Components enabled before the system was added register now.
        adopted = true;
        PhysicsSystem* self = w.system<PhysicsSystem>();
        if (self) {
            for (Rigidbody* rb : w.findObjectsOfType<Rigidbody>())
                if (!rb->system_) self->addBody(*rb);
            for (Collider* c : w.findObjectsOfType<Collider>())
                if (!c->system_) self->addCollider(*c);
        }
    }
    if (matrixDirty) {
        matrixDirty = false;
        for (auto& r : colliders) {
            r->built = false;
            queueQuiet(*r);
        }
        for (auto& b : bodies) b->dirty = true;
    }
    for (auto& b : bodies) {
        b->version = b->obj->transformVersion();
        b->scale = b->obj->lossyScale();
        const Rigidbody& rb = *b->rb;
        BodySig s{rb.mass, rb.isKinematic, rb.useGravity, rb.drag, rb.angularDrag,
                  rb.freezeRotationX, rb.freezeRotationY, rb.freezeRotationZ};
        if (!(s == b->sig)) {
            if (s.kinematic != b->sig.kinematic && b->body) b->rb->stopRequested_ = true;
            b->sig = s;
            b->dirty = true;
        }
    }
    // Batched statics that moved, and colliders below a body that came (both rare), since the last step.
    for (Handle h : w.takePoseChanges())
        if (GameObject* o = w.objectAt(h)) {
            forCollidersOn(*o, [this](ColliderRec& r) {
                r.poseChanged = true;
                queueQuiet(r);
            });
            o->worldMatrix(); // fresh again: its next move is heard
        }
    if (!topologyRoots.empty()) {
        std::vector<GameObject*> stack;
        for (Handle h : topologyRoots)
            if (GameObject* o = w.objectAt(h)) stack.push_back(o);
        topologyRoots.clear();
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            forCollidersOn(*o, [this](ColliderRec& r) {
                r.refind = true;
                queueQuiet(r);
            });
            for (const Ref<GameObject>& ch : o->children())
                if (GameObject* c = ch.get()) stack.push_back(c);
        }
    }
    // The polled colliders (those of bodies, triggers, the new ones) every step: the time goes in
    // fetching their records, components and objects, so those are asked for ahead.
    const size_t n = polled.size();
    constexpr size_t kAhead = 4;
    for (size_t i = 0; i < n; ++i) {
        if (i + 2 * kAhead < n) __builtin_prefetch(polled[i + 2 * kAhead]);
        if (i + kAhead < n) {
            __builtin_prefetch(polled[i + kAhead]->c);
            __builtin_prefetch(polled[i + kAhead]->obj);
        }
        syncCollider(*polled[i]);
    }
    // The quiet ones that were told of a change.
    std::vector<ColliderRec*> woken = std::move(quietQueue);
    quietQueue.clear();
    for (ColliderRec* r : woken)
        if (r) {
            r->queued = false;
            syncCollider(*r);
        }
    // What was built batched goes quiet; what stopped being batched is polled again.
    std::erase_if(polled, [](ColliderRec* r) {
        if (!r->watching) return false;
        r->polled = false;
        return true;
    });
    for (ColliderRec* r : woken)
        if (r && !r->watching && !r->polled) {
            r->polled = true;
            polled.push_back(r);
        }
    rebuildBatches();
    for (auto& b : bodies) {
        if (b->dirty) rebuildBody(*b);
        pushBody(*b);
    }
}

void PhysicsSystem::Impl::syncCollider(ColliderRec& r) {
    const Collider& c = *r.c;
    // A watched (batched) collider is told when it moves; the others compare versions.
    uint64_t v = r.watching ? r.lastVersion : r.obj->transformVersion();
    const bool moved = r.watching ? r.poseChanged : v != r.lastVersion;
    r.poseChanged = false;
    if (moved && r.watching) {
        r.movesAlone = true;
        r.built = false;
    }
    BodyRec* body = r.body;
    if (moved || r.refind || !r.built) {
        // Carried by its body alone (nothing between them moved, their scales are as they were): the
        // same body and scale, which saves the walk up its parents for every collider of a car.
        const bool carried = moved && r.built && !r.refind && r.body && v - r.body->version == r.lastRelVersion &&
                             sameBits(r.body->scale, r.bodyScale);
        if (!carried) {
            body = findBody(r.obj);
            r.scale = r.obj->lossyScale();
            r.bodyScale = body ? body->scale : Vec3(0);
        }
    }
    r.refind = false;
    Collider::Shape s = c.shape();
    const bool sameShape = sameAsBuilt(r.sig, s, c, r.scale);
    if (body != r.body || !sameShape || !r.built) {
        if (r.watching) v = r.obj->transformVersion();
        ColliderSig sig{s.kind,           s.size,    s.radius, s.height, s.axis, s.meshRevision, c.isTrigger(),
                        c.layer(), c.center(), r.scale};
        if (!sameShape) r.warnedShape = false;
        if (r.body && !r.sig.trigger) r.body->dirty = true; // leaves its old compound
        dropOwnObject(r);
        leaveBatch(r);
        r.body = body;
        r.sig = sig;
        r.built = true;
        r.layer = c.layer();
        if (r.layer < 0 || r.layer >= kLayerCount) {
            Log::error(c.type().name + " on '" + r.obj->path() + "': field 'layer' is " + std::to_string(r.layer) +
                       " (0..31); using 0");
            r.layer = 0;
        }
        if (r.batched()) joinBatch(r);
        else if (r.ownObject()) buildOwnObject(r);
        else body->dirty = true;
        setWatched(r, r.batched());
        r.lastVersion = v;
        if (r.body) r.lastRelVersion = v - r.body->version;
        return;
    }
    if (r.ownObject()) {
        if (moved && r.object) {
            Vec3 p = r.obj->position();
            Quat q = r.obj->rotation();
            Vec3 at = p + q * (c.center() * r.scale);
            if (finite(at) && finite(q)) {
                r.object->setWorldTransform(poseOf(at, q));
                // Bullet refreshes the boxes of active objects itself at the start of the step.
                if (!r.object->isActive()) world.updateSingleAabb(r.object.get());
                r.warnedPose = false;
            } else if (!r.warnedPose) {
                r.warnedPose = true;
                Log::error(c.type().name + " on '" + r.obj->path() + "': pose is not finite; the collider stays put");
            }
        }
    } else if (moved) {
        // Moved against its body (not just with it): the compound must be rebuilt.
        if (v - r.body->version != r.lastRelVersion) r.body->dirty = true;
    }
    if (r.body) r.lastRelVersion = v - r.body->version;
    r.lastVersion = v;
}

void PhysicsSystem::Impl::queueQuiet(ColliderRec& r) {
    if (r.polled || r.queued) return;
    r.queued = true;
    quietQueue.push_back(&r);
}

void PhysicsSystem::Impl::setWatched(ColliderRec& r, bool on) {
    if (r.watching == on) return;
    r.watching = on;
    r.obj->watchPose(on);
}

template <class Fn>
void PhysicsSystem::Impl::forCollidersOn(const GameObject& o, Fn&& fn) {
    for (Component* comp : o.components())
        if (auto* c = dynamic_cast<Collider*>(comp);
            c && c->slot_ >= 0 && size_t(c->slot_) < colliders.size() && colliders[size_t(c->slot_)]->c == c)
            fn(*colliders[size_t(c->slot_)]);
}

void PhysicsSystem::Impl::refreshTag(ColliderRec& r) {
    r.tag.owner = r.body;
    r.tag.layers = layerBit(r.layer);
    r.tag.mask = matrix[r.layer];
    r.tag.trigger = r.sig.trigger;
    r.tag.dynamic = r.body && !r.body->rb->isKinematic;
    r.tag.solid = true;
}

void PhysicsSystem::Impl::buildOwnObject(ColliderRec& r) {
    r.shape = makeShape(r.c->shape(), r.scale, *r.c, r.warnedShape);
    if (!r.shape.shape) return;
    if (r.sig.trigger) {
        r.object = std::make_unique<btCollisionObject>();
        r.object->setCollisionShape(r.shape.shape.get());
    } else {
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, r.shape.shape.get());
        r.object = std::make_unique<btRigidBody>(info);
    }
    int flags = r.object->getCollisionFlags();
    // Triggers of a body move with it: kinematic, so Bullet keeps testing them every step.
    flags |= r.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (r.sig.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    r.object->setCollisionFlags(flags);
    if (r.body) r.object->forceActivationState(DISABLE_DEACTIVATION);
    else r.object->setActivationState(ISLAND_SLEEPING); // Bullet need not refresh a static box
    refreshTag(r);
    r.object->setUserPointer(&r.tag);
    r.object->setUserIndex(kOurObject);
    Vec3 p = r.obj->position();
    Quat q = r.obj->rotation();
    Vec3 at = p + q * (r.c->center() * r.scale);
    if (!finite(at) || !finite(q)) {
        // Left out until its pose is good again (tried at every step meanwhile).
        if (!r.warnedPose)
            Log::error(r.c->type().name + " on '" + r.obj->path() + "': pose or 'center' is not finite; the collider is left out");
        r.warnedPose = true;
        r.object.reset();
        r.shape = {};
        r.built = false;
        return;
    }
    r.warnedPose = false;
    r.object->setWorldTransform(poseOf(at, q));
    if (btRigidBody* rb = btRigidBody::upcast(r.object.get())) world.addRigidBody(rb, int(r.tag.layers), int(r.tag.mask));
    else world.addCollisionObject(r.object.get(), int(r.tag.layers), int(r.tag.mask));
}

void PhysicsSystem::Impl::dropOwnObject(ColliderRec& r) {
    if (r.object) {
        if (!unloading) wakeTouching(r.object.get());
        world.removeCollisionObject(r.object.get());
        r.object.reset();
    }
    r.shape = {};
}

void PhysicsSystem::Impl::wakeTouching(btCollisionObject* o) {
    // A body resting on something that goes away must fall, not float asleep.
    for (int i = 0, n = dispatcher.getNumManifolds(); i < n; ++i) {
        btPersistentManifold* pm = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* other = pm->getBody0() == o ? pm->getBody1() : pm->getBody1() == o ? pm->getBody0() : nullptr;
        if (other && !other->isStaticOrKinematicObject()) const_cast<btCollisionObject*>(other)->activate(true);
    }
}

} // namespace siren
