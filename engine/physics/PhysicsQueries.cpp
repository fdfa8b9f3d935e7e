// Queries against the last step's poses: raycasts and sphere overlaps (the wheel rays of a
// RaycastVehicle use rayHits too).
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsImpl.h"

namespace siren {

namespace {

// Rays longer than this lose precision in single-precision Bullet; "infinite" means this far.
constexpr float kMaxRayLength = 100000.0f;

// Filters in two stages: needsCollision drops whole objects cheaply, then addSingleResult checks
// the single collider that was hit. With all set, the closest fraction is left alone so farther
// hits keep coming; otherwise each accepted hit lowers it and cuts the search short.
struct RayCollector : btCollisionWorld::RayResultCallback {
    const PhysicsSystem::Impl& impl;
    uint32_t mask;
    bool triggers;
    const btCollisionObject* ignore;
    bool all;
    std::vector<PhysicsSystem::Impl::RayHit> hits;

    RayCollector(const PhysicsSystem::Impl& i, uint32_t m, bool t, const btCollisionObject* ig, bool a)
        : impl(i), mask(m), triggers(t), ignore(ig), all(a) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == ignore) return false;
        const ObjectTag* t = tagOf(o);
        if (!t || !t->solid) return false;
        if (t->trigger && !triggers) return false;
        // A body's children are checked one by one (they may sit on different layers).
        return t->body ? true : (t->layers & mask) != 0;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const ObjectTag* t = tagOf(r.m_collisionObject);
        // For a compound this field carries the child index, put there by RayWalk. Without shape
        // info -1 is passed, which is enough for an object that is one collider of its own.
        int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderRec* c = t ? impl.colliderFor(*t, index) : nullptr;
        // A rejected hit hands back the old fraction, so a collider that was filtered out does not
        // hide the ones behind it.
        if (!c || !impl.queryable(*c, mask, triggers)) return m_closestHitFraction;
        // A local normal needs only the object's rotation; its position must not be added to a
        // direction.
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        PhysicsSystem::Impl::RayHit h{float(r.m_hitFraction), toVec(n), c, r.m_collisionObject};
        if (all) {
            // A mesh reports every triangle it crosses: keep the nearest per collider.
            for (auto& e : hits)
                if (e.collider == c) {
                    if (h.fraction < e.fraction) e = h;
                    return m_closestHitFraction;
                }
            hits.push_back(h);
            m_collisionObject = r.m_collisionObject;
            return m_closestHitFraction;
        }
        // From here on only nearer hits are of interest: after one at 0.6, one at 0.4 replaces it,
        // and anything beyond 0.4 can be skipped.
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        hits.assign(1, h);
        return r.m_hitFraction;
    }
};

// Gathers each collider touching the probe once. Layers are not tested per object here; queryable
// tests them per collider, since one compound may hold several.
struct OverlapCollector : btCollisionWorld::ContactResultCallback {
    const PhysicsSystem::Impl& impl;
    const btCollisionObject* probe;
    uint32_t mask;
    bool triggers;
    std::vector<ColliderRec*> found;

    OverlapCollector(const PhysicsSystem::Impl& i, const btCollisionObject* p, uint32_t m, bool t)
        : impl(i), probe(p), mask(m), triggers(t) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const ObjectTag* t = tagOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return t && t->solid && (triggers || !t->trigger);
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Bullet can report points where the shapes are close but still apart; those are not
        // overlaps.
        if (cp.getDistance() > 0) return 0;
        // Bullet may pass the probe as either of the two objects, and the index has to come from
        // the same side as the other object.
        bool probeFirst = w0->getCollisionObject() == probe;
        const btCollisionObject* other = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        const ObjectTag* t = tagOf(other);
        ColliderRec* c = t ? impl.colliderFor(*t, probeFirst ? index1 : index0) : nullptr;
        // One collider can yield several contact points, hence the search for an earlier entry.
        if (c && impl.queryable(*c, mask, triggers) && std::find(found.begin(), found.end(), c) == found.end())
            found.push_back(c);
        return 0;
    }
};

// A ray through the world as Bullet's own rayTest walks it (the broadphase along the ray, then each
// object, a compound's children through its tree), except that a box is hit by the slab method:
// Bullet casts a point at it by GJK iterations, which for the city's land boxes (up to a kilometre
// and a half long) is both the dearest and the least exact test of a wheel ray. Anything but a box,
// and a ray that starts inside one, goes to Bullet's test.
class RayWalk final : public btBroadphaseRayCallback {
public:
    // Fills the base class fields that the broadphase uses to test its boxes against the ray. From
    // the origin to (0, -10, 0) the direction is (0, -1, 0), the inverse y is -1 with its sign
    // flag set, and the length is 10. The two points must differ, or there is no direction to
    // normalize.
    RayWalk(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& out)
        : from_(from), to_(to), out_(out) {
        fromTrans_.setIdentity();
        fromTrans_.setOrigin(from);
        toTrans_.setIdentity();
        toTrans_.setOrigin(to);
        btVector3 dir = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            // An axis the ray does not move along gets a huge inverse in place of a division by
            // zero.
            m_rayDirectionInverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = dir.dot(to - from);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        if (out_.m_closestHitFraction == btScalar(0)) return false; // nothing can be nearer
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!out_.needsCollision(object->getBroadphaseHandle())) return true;
        const btCollisionShape* shape = object->getCollisionShape();
        const btTransform& pose = object->getWorldTransform();
        if (shape->isCompound()) {
            const auto* compound = static_cast<const btCompoundShape*>(shape);
            Children children(*this, *object, *compound, pose);
            // The tree visits only children whose bounds the ray crosses; a compound built without
            // one has every child tested.
            if (const btDbvt* tree = compound->getDynamicAabbTree()) {
                // The tree's bounds are in the compound's own space, so the ray's ends are brought
                // there first. ProcessLeaf then works with the world ray again.
                btDbvt::rayTest(tree->m_root, pose.inverseTimes(fromTrans_).getOrigin(),
                                pose.inverseTimes(toTrans_).getOrigin(), children);
            } else {
                for (int i = 0, n = compound->getNumChildShapes(); i < n; ++i) children.ProcessLeaf(i);
            }
        } else if (!(shape->getShapeType() == BOX_SHAPE_PROXYTYPE &&
                     hitBox(*object, *static_cast<const btBoxShape*>(shape), pose, nullptr))) {
            // Reached by shapes other than boxes, and by a box when hitBox returned false because
            // the ray starts inside it.
            btCollisionWorld::rayTestSingle(fromTrans_, toTrans_, object, shape, pose, out_);
        }
        return true;
    }

private:
    // Passes a compound child's hit on with the child's index, as Bullet does for its own test.
    struct ChildResult final : btCollisionWorld::RayResultCallback {
        btCollisionWorld::RayResultCallback& out;
        int index;
        ChildResult(btCollisionWorld::RayResultCallback& o, int i) : out(o), index(i) {
            // Starts from the best fraction so far, so Bullet's test of this child can drop
            // anything farther than a hit on an earlier child or object.
            m_closestHitFraction = o.m_closestHitFraction;
        }
        bool needsCollision(btBroadphaseProxy* p) const override { return out.needsCollision(p); }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            btCollisionWorld::LocalShapeInfo info{-1, index};
            // The child index goes where RayCollector reads it. Shape info that is already present
            // is left alone. info lives on the stack, so a collector must not keep the pointer
            // after the call.
            if (!r.m_localShapeInfo) r.m_localShapeInfo = &info;
            btScalar f = out.addSingleResult(r, normalInWorldSpace);
            // Taken from the outer collector and not from the hit, because the collector may have
            // refused the hit or, when gathering all, left its fraction unchanged.
            m_closestHitFraction = out.m_closestHitFraction;
            return f;
        }
    };

    struct Children final : btDbvt::ICollide {
        RayWalk& walk;
        const btCollisionObject& object;
        const btCompoundShape& compound;
        const btTransform& pose;
        Children(RayWalk& w, const btCollisionObject& o, const btCompoundShape& c, const btTransform& p)
            : walk(w), object(o), compound(c), pose(p) {}
        // Bullet stores the child's index in the tree leaf.
        void Process(const btDbvtNode* leaf) override { ProcessLeaf(leaf->dataAsInt); }
        void ProcessLeaf(int i) {
            const btCollisionShape* child = compound.getChildShape(i);
            const btTransform childPose = pose * compound.getChildTransform(i);
            if (child->getShapeType() == BOX_SHAPE_PROXYTYPE &&
                walk.hitBox(object, *static_cast<const btBoxShape*>(child), childPose, &i))
                return;
            // Carries the child's world pose and index while still naming the whole compound as
            // the hit object, so the collector finds the right tag.
            btCollisionObjectWrapper wrap(nullptr, child, &object, childPose, -1, i);
            ChildResult result(walk.out_, i);
            btCollisionWorld::rayTestSingleInternal(walk.fromTrans_, walk.toTrans_, &wrap, result);
        }
    };

    // The slab test in the box's own space. False when the ray starts inside the box (Bullet's test
    // decides that case); true otherwise, with a hit reported when the ray enters the box.
    bool hitBox(const btCollisionObject& object, const btBoxShape& box, const btTransform& pose, const int* child) {
        // In box space the faces lie at plus and minus half on each axis. The pose only rotates
        // and moves, so a fraction along the ray means the same here as in the world.
        const btVector3 a = pose.invXform(from_), b = pose.invXform(to_);
        const btVector3 half = box.getHalfExtentsWithMargin();
        const btVector3 d = b - a;
        // Starting from 0 and 1 limits the test to the segment: a box behind the start pulls leave
        // below 0, one past the end pushes enter above 1, and both come out as misses.
        btScalar enter = 0, leave = 1;
        int axis = -1;
        btScalar side = 0;
        for (int i = 0; i < 3; ++i) {
            if (d[i] == btScalar(0)) {
                if (a[i] < -half[i] || a[i] > half[i]) return true; // parallel and outside: no hit
                continue;
            }
            // Fractions at which the ray crosses the two faces of this axis. From y = 5 to y = -5
            // with half 1 they are 0.6 and 0.4; the swap makes 0.4 the entry and sets the face
            // sign to 1, so the normal points up.
            btScalar t0 = (-half[i] - a[i]) / d[i], t1 = (half[i] - a[i]) / d[i];
            btScalar faceSign = -1; // entering through the -half face
            if (t0 > t1) {
                std::swap(t0, t1);
                faceSign = 1;
            }
            // The latest entry over the axes is where the ray really gets in, and that axis gives
            // the normal. If no entry lies past 0, axis stays -1 and the box is left to Bullet.
            if (t0 > enter) {
                enter = t0;
                axis = i;
                side = faceSign;
            }
            leave = std::min(leave, t1);
            if (enter > leave) return true; // misses
        }
        if (axis < 0) return false; // starts inside (or on the surface)
        // Something at least as near is already known. Returning true still counts the box as
        // dealt with, so Bullet does not test it again.
        if (!(enter < out_.m_closestHitFraction)) return true;
        btVector3 normal(0, 0, 0);
        normal[axis] = side;
        btCollisionWorld::LocalShapeInfo info{-1, child ? *child : 0};
        // The normal is turned into world space here, which is why the collector is told true. A
        // box that is no compound child passes no shape info.
        btCollisionWorld::LocalRayResult hit(&object, child ? &info : nullptr, pose.getBasis() * normal, enter);
        out_.addSingleResult(hit, true);
        return true;
    }

    btVector3 from_, to_;
    btTransform fromTrans_, toTrans_;
    btCollisionWorld::RayResultCallback& out_;
};

// from and to must be the ends the fraction was measured on: 0.2 of a 50 long ray gives a distance
// of 10. A zero normal is passed through, as normalizing it would give NaN.
RaycastHit toHit(const PhysicsSystem::Impl::RayHit& h, Vec3 from, Vec3 to) {
    RaycastHit out;
    out.point = from + (to - from) * h.fraction;
    out.normal = glm::length(h.normal) > 0 ? glm::normalize(h.normal) : h.normal;
    out.distance = glm::length(to - from) * h.fraction;
    out.collider = h.collider->c;
    out.rigidbody = h.collider->body ? h.collider->body->rb : nullptr;
    out.object = h.collider->obj->ref();
    return out;
}

// Works out the ray's end, or returns false for input that cannot make a ray. The direction need
// not have unit length: (0, 0, 2) with distance 10 ends 10 along z. An infinite distance is
// accepted and cut to kMaxRayLength, whereas NaN, zero and negative ones are refused.
bool rayEnds(Vec3 origin, Vec3 direction, float maxDistance, Vec3& to) {
    if (!finite(origin) || !finite(direction) || std::isnan(maxDistance) || maxDistance <= 0) return false;
    float len = glm::length(direction);
    if (!(len > 0)) return false;
    to = origin + direction / len * std::min(maxDistance, kMaxRayLength);
    return true;
}

} // namespace

// Asks about the collider as it is now, not as it was at the last step: one disabled or marked for
// destruction since then is left out even if Bullet still holds its shape.
bool PhysicsSystem::Impl::queryable(const ColliderRec& r, uint32_t mask, bool triggers) const {
    if (!(layerBit(r.layer) & mask)) return false;
    if (r.sig.trigger && !triggers) return false;
    return !r.obj->destroyPending() && r.c->isActiveAndEnabled();
}

std::vector<PhysicsSystem::Impl::RayHit> PhysicsSystem::Impl::rayHits(Vec3 from, Vec3 to, uint32_t mask, bool triggers,
                                                                       const btCollisionObject* ignore, bool all) const {
    RayCollector cb(*this, mask, triggers, ignore, all);
    RayWalk walk(toBt(from), toBt(to), cb);
    // The walk leaves the broadphase as it was (Bullet's own const rayTest makes the same call).
    const_cast<btBroadphaseInterface*>(world.getBroadphase())->rayTest(toBt(from), toBt(to), walk);
    // Equal fractions are ordered by serial, so the result does not depend on the order in which
    // the broadphase visited the objects.
    std::sort(cb.hits.begin(), cb.hits.end(), [](const RayHit& a, const RayHit& b) {
        return a.fraction < b.fraction || (a.fraction == b.fraction && a.collider->serial < b.collider->serial);
    });
    return cb.hits;
}

std::optional<RaycastHit> PhysicsSystem::raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                                                 bool includeTriggers) const {
    Vec3 to;
    if (!rayEnds(origin, direction, maxDistance, to)) return std::nullopt;
    // With all off the list holds at most one hit, the nearest.
    auto hits = impl_->rayHits(origin, to, layerMask, includeTriggers, nullptr, false);
    if (hits.empty()) return std::nullopt;
    return toHit(hits.front(), origin, to);
}

std::vector<RaycastHit> PhysicsSystem::raycastAll(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                                                  bool includeTriggers) const {
    std::vector<RaycastHit> out;
    Vec3 to;
    if (!rayEnds(origin, direction, maxDistance, to)) return out;
    for (const auto& h : impl_->rayHits(origin, to, layerMask, includeTriggers, nullptr, true))
        out.push_back(toHit(h, origin, to));
    return out;
}

std::vector<Collider*> PhysicsSystem::overlapSphere(Vec3 center, float radius, uint32_t layerMask,
                                                    bool includeTriggers) const {
    std::vector<Collider*> out;
    // An unusable centre or radius gives an empty result before Bullet sees it.
    if (!finite(center) || !std::isfinite(radius) || radius <= 0) return out;
    btSphereShape sphere(radius);
    // The probe is never added to the world; it only lends its shape and pose to contactTest, so
    // nothing has to be removed afterwards.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
    OverlapCollector cb(*impl_, &probe, layerMask, includeTriggers);
    impl_->world.contactTest(&probe, cb);
    // Sorted by serial, since the order in which Bullet reports contacts says nothing useful to
    // the caller.
    std::sort(cb.found.begin(), cb.found.end(), [](ColliderRec* a, ColliderRec* b) { return a->serial < b->serial; });
    for (ColliderRec* r : cb.found) out.push_back(r->c);
    return out;
}

} // namespace siren
