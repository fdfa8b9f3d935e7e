// Contacts: after each step the dispatcher's manifolds are scanned once, pairs are reduced to one per
// pair of colliders, diffed against the last step, and the calls are made (rules in PhysicsSystem.h).
#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsImpl.h"

namespace siren {

namespace {

// Takes null so a lookup by handle can be passed straight in; an object whose handle no longer
// resolves then counts as not live.
bool live(const GameObject* o) { return o && !o->destroyPending() && o->activeInHierarchy(); }

// Calls fn on every component of the object, as long as the object stays live. Components added
// meanwhile are not called; removed ones are skipped.
template <class Fn>
void deliver(World& w, Handle objHandle, Fn&& fn) {
    GameObject* o = w.objectAt(objHandle);
    if (!live(o)) return;
    // Handles are gathered before the first call because fn runs component code, which may add or
    // remove components and so upset a walk over components() itself.
    std::vector<Handle> targets;
    for (Component* c : o->components()) targets.push_back(c->handle());
    for (Handle h : targets) {
        // Looked up again on each turn: the previous call may have destroyed or deactivated the
        // object, and the remaining components then get nothing.
        o = w.objectAt(objHandle);
        if (!live(o)) return;
        if (Component* c = w.componentAt(h)) fn(*c);
    }
}

// The receivers of one side: the collider's own object, then its body's object when different.
template <class Fn>
void deliverSide(World& w, const PairSide& side, Fn&& fn) {
    // fn is passed on as an lvalue, not forwarded, because the same callable may be used for both
    // objects.
    deliver(w, side.object, fn);
    if (!side.bodyObject.empty()) deliver(w, side.bodyObject, fn);
}

// The cast is unchecked, so h must come from a collider's record. A handle that no longer resolves
// gives null, which callers test for.
Collider* colliderAt(World& w, Handle h) { return static_cast<Collider*>(w.componentAt(h)); }

// Velocity of a body's material at a world point: linear part plus spin crossed with the arm from
// the body's origin. With spin (0, 0, 2) and a point 3 along x, the spin adds (0, 6, 0). It uses
// the velocities saved before the step, since the solver has already changed the current ones. No
// body means static, so zero.
Vec3 pointVelocity(const BodyRec* b, Vec3 point) {
    if (!b || !b->body) return Vec3(0);
    Vec3 origin = toVec(b->body->getWorldTransform().getOrigin());
    return b->preLinear + glm::cross(b->preAngular, point - origin);
}

} // namespace

// Finds which collider a Bullet hit belongs to; the index only matters for compounds. The result
// may be null: a batch or body slot is emptied when its collider leaves. A body with exactly one
// child slot accepts an index out of range, so -1 gives that child, while with two children -1
// gives null.
ColliderRec* PhysicsSystem::Impl::colliderFor(const ObjectTag& t, int index) const {
    if (t.collider) return t.collider;
    if (t.batch) {
        const auto& m = t.batch->members;
        return index >= 0 && index < int(m.size()) ? m[size_t(index)] : nullptr;
    }
    if (!t.body) return nullptr;
    const auto& ch = t.body->children;
    if (index >= 0 && index < int(ch.size())) return ch[index];
    return ch.size() == 1 ? ch[0] : nullptr;
}

// Copies handles and the serial, not pointers, so a pair can outlive its colliders. bodyObject
// stays empty when the body sits on the collider's own object; otherwise deliverSide would call
// that object twice.
PairSide PhysicsSystem::Impl::sideOf(const ColliderRec& r) const {
    PairSide s;
    s.serial = r.serial;
    s.collider = r.handle;
    s.object = r.obj->handle();
    if (r.body) {
        s.rigidbody = r.body->handle;
        if (r.body->obj != r.obj) s.bodyObject = r.body->obj->handle();
    }
    return s;
}

// Gathers pairs from the manifolds and the bridge's box test, reduces them, diffs them against the
// open lists, stores the new lists, and only then calls components. Trigger exits go out first,
// then trigger enters, then collision enters.
void PhysicsSystem::Impl::collectAndDispatch(World& w) {
    std::vector<ContactPair> trig, coll;
    for (int i = 0, n = dispatcher.getNumManifolds(); i < n; ++i) {
        btPersistentManifold* pm = dispatcher.getManifoldByIndexInternal(i);
        int points = pm->getNumContacts();
        // Bullet keeps a manifold while two bounding boxes overlap, so one without points is no
        // contact.
        if (points == 0) continue;
        const ObjectTag* t0 = tagOf(pm->getBody0());
        const ObjectTag* t1 = tagOf(pm->getBody1());
        if (!t0 || !t1) continue;
        for (int k = 0; k < points; ++k) {
            const btManifoldPoint& pt = pm->getContactPoint(k);
            // Looked up for each point, because the index naming a compound's child is stored in
            // the point and not in the manifold.
            ColliderRec* c0 = colliderFor(*t0, pt.m_index0);
            ColliderRec* c1 = colliderFor(*t1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            if (!(matrix[c0->layer] & layerBit(c1->layer))) continue; // a body's other colliders may meet
            const bool trigger = c0->sig.trigger || c1->sig.trigger;
            const float d = pt.getDistance();
            // Bullet also keeps points with a small gap between the surfaces; a trigger counts
            // only from distance 0 down.
            if (trigger && d > 0) continue;
            // The lower serial goes to side a, so a pair has one key whichever way round Bullet
            // holds it: serials 7 and 3 give a = 3, b = 7. The normal and relative velocity below
            // are flipped to match.
            bool swap = c1->serial < c0->serial;
            ContactPair p;
            p.a = sideOf(swap ? *c1 : *c0);
            p.b = sideOf(swap ? *c0 : *c1);
            if (!trigger) {
                // Bullet's normal points from body1 towards body0.
                Vec3 n0 = toVec(pt.m_normalWorldOnB);
                p.normalToA = swap ? -n0 : n0;
                p.point = (toVec(pt.getPositionWorldOnA()) + toVec(pt.getPositionWorldOnB())) * 0.5f;
                p.depth = d;
                p.impulse = pt.getAppliedImpulse();
                p.touching = d <= 0;
                Vec3 v0 = pointVelocity(c0->body, p.point), v1 = pointVelocity(c1->body, p.point);
                p.relVelAminusB = swap ? v1 - v0 : v0 - v1;
                coll.push_back(p);
            } else {
                trig.push_back(p);
            }
        }
    }

    // Box triggers against static boxes, from the bridge's own test.
    for (const TriggerTouch& t : triggerTouches) {
        if (!(matrix[t.trigger->layer] & layerBit(t.other->layer))) continue;
        bool swap = t.other->serial < t.trigger->serial;
        ContactPair p;
        p.a = sideOf(swap ? *t.other : *t.trigger);
        p.b = sideOf(swap ? *t.trigger : *t.other);
        trig.push_back(p);
    }

    // One entry per pair: triggers need nothing but the key; collisions keep the deepest point and
    // the summed impulse.
    std::stable_sort(trig.begin(), trig.end());
    trig.erase(std::unique(trig.begin(), trig.end(), [](const ContactPair& x, const ContactPair& y) { return x.sameKey(y); }),
               trig.end());
    std::stable_sort(coll.begin(), coll.end());
    std::vector<ContactPair> merged;
    for (const ContactPair& p : coll) {
        if (!merged.empty() && merged.back().sameKey(p)) {
            ContactPair& m = merged.back();
            m.impulse += p.impulse;
            m.touching = m.touching || p.touching;
            // Depth is a signed distance, so the deepest point has the smallest value. Its whole
            // record replaces the kept one, while the sum and the touching flag carry over: depths
            // -0.01 and -0.03 with impulses 2 and 3 end as depth -0.03, impulse 5.
            if (p.depth < m.depth) {
                float imp = m.impulse;
                bool touch = m.touching;
                m = p;
                m.impulse = imp;
                m.touching = touch;
            }
        } else {
            merged.push_back(p);
        }
    }

    std::vector<ContactPair> exits, enters, hits, nowColl;
    std::set_difference(openTriggers.begin(), openTriggers.end(), trig.begin(), trig.end(), std::back_inserter(exits));
    std::set_difference(trig.begin(), trig.end(), openTriggers.begin(), openTriggers.end(), std::back_inserter(enters));
    // A solid pair opens when it touches (distance <= 0) and stays open while Bullet keeps any point,
    // so a body resting on the ground does not flicker in and out.
    for (const ContactPair& p : merged) {
        // A gap of 0.01 on a new pair records nothing; -0.002 on the next step opens it and makes
        // a hit; 0.01 after that keeps it open without a second hit. When the pair drops out, no
        // call is made.
        bool wasOpen = std::binary_search(openCollisions.begin(), openCollisions.end(), p);
        if (p.touching || wasOpen) nowColl.push_back(p);
        if (p.touching && !wasOpen) hits.push_back(p);
    }
    // Stored before any handler runs. The loops below walk local lists, so edits that
    // exitsForDestroyed makes to the open lists do not disturb them.
    openTriggers = std::move(trig);
    openCollisions = std::move(nowColl);

    for (const ContactPair& p : exits) deliverTriggerExit(w, p, true, true);
    for (const ContactPair& p : enters) {
        for (int side = 0; side < 2; ++side) {
            const PairSide& self = side == 0 ? p.a : p.b;
            const PairSide& other = side == 0 ? p.b : p.a;
            // Resolved for each side in turn, since handlers on the first side may have destroyed
            // the collider the second would be told about.
            Collider* oc = colliderAt(w, other.collider);
            if (!oc) continue;
            deliverSide(w, self, [&](Component& c) { c.onTriggerEnter(*oc); });
        }
    }
    for (const ContactPair& p : hits) {
        for (int side = 0; side < 2; ++side) {
            const PairSide& self = side == 0 ? p.a : p.b;
            const PairSide& other = side == 0 ? p.b : p.a;
            Collider* oc = colliderAt(w, other.collider);
            Collider* sc = colliderAt(w, self.collider);
            if (!oc || !sc) continue;
            Collision col;
            col.gameObject = Ref<GameObject>::fromHandle(other.object);
            col.collider = oc;
            col.rigidbody = static_cast<Rigidbody*>(w.componentAt(other.rigidbody));
            col.thisCollider = sc;
            col.point = p.point;
            // Each receiver sees the contact from its own side: the normal points towards it, and
            // the velocity is the other's minus its own. If a falls at (0, -5, 0) onto a static b,
            // a gets (0, 5, 0) and b gets (0, -5, 0).
            col.normal = side == 0 ? p.normalToA : -p.normalToA;
            col.relativeVelocity = side == 0 ? -p.relVelAminusB : p.relVelAminusB;
            col.impulse = col.normal * p.impulse;
            deliverSide(w, self, [&](Component& c) {
                Collision copy = col; // a handler may scribble on it; the next one gets it clean
                c.onCollisionEnter(copy);
            });
        }
    }
}

// toA and toB choose which sides may hear the exit. The other collider only has to exist, enabled
// or not, because it is handed to the handler by reference.
void PhysicsSystem::Impl::deliverTriggerExit(World& w, const ContactPair& p, bool toA, bool toB) {
    for (int side = 0; side < 2; ++side) {
        if (!(side == 0 ? toA : toB)) continue;
        const PairSide& self = side == 0 ? p.a : p.b;
        const PairSide& other = side == 0 ? p.b : p.a;
        Collider* oc = colliderAt(w, other.collider);
        if (!oc) continue;
        // The side whose own collider went away (disabled, deactivated) hears nothing.
        Collider* sc = colliderAt(w, self.collider);
        if (!sc || !sc->isActiveAndEnabled()) continue;
        deliverSide(w, self, [&](Component& c) { c.onTriggerExit(*oc); });
    }
}

// Only the surviving side is told, and dying is passed on directly instead of being looked up. The
// pairs leave both open lists before any call, so the next diff does not report their exit again.
// Collisions end without a call.
void PhysicsSystem::Impl::exitsForDestroyed(World& w, uint64_t serial, Collider& dying) {
    std::vector<ContactPair> ending;
    auto involves = [&](const ContactPair& p) { return p.a.serial == serial || p.b.serial == serial; };
    for (const ContactPair& p : openTriggers)
        if (involves(p)) ending.push_back(p);
    std::erase_if(openTriggers, involves);
    std::erase_if(openCollisions, involves);
    // During an unload the lists are still cleaned, but no handlers run.
    if (unloading) return;
    for (const ContactPair& p : ending) {
        const PairSide& other = p.a.serial == serial ? p.b : p.a;
        Collider* oc = colliderAt(w, other.collider);
        if (!oc || !oc->isActiveAndEnabled()) continue;
        deliverSide(w, other, [&](Component& c) { c.onTriggerExit(dying); });
    }
}

void PhysicsSystem::Impl::exitsForSceneUnload(World& w) {
    // The topmost parent decides: a child stays across a load only if its root is marked to be
    // kept.
    auto survives = [&](Handle h) {
        GameObject* o = w.objectAt(h);
        if (!o || o->destroyPending()) return false;
        while (GameObject* p = o->parent()) o = p;
        return o->keepAcrossLoads();
    };
    std::vector<ContactPair> keep;
    // The loop walks a copy, because handlers may cause openTriggers to change meanwhile.
    std::vector<ContactPair> ending = openTriggers;
    for (const ContactPair& p : ending) {
        bool sa = survives(p.a.object), sb = survives(p.b.object);
        if (sa && sb) {
            keep.push_back(p);
            continue;
        }
        deliverTriggerExit(w, p, sa, sb);
    }
    // Filled in the old list's order, so it is still sorted, as the next step's diff requires.
    openTriggers = std::move(keep);
    std::erase_if(openCollisions, [&](const ContactPair& p) { return !survives(p.a.object) || !survives(p.b.object); });
}

} // namespace siren
