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
        int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderRec* c = t ? impl.colliderFor(*t, index) : nullptr;
        if (!c || !impl.queryable(*c, mask, triggers)) return m_closestHitFraction;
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
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        hits.assign(1, h);
        return r.m_hitFraction;
    }
};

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
        if (cp.getDistance() > 0) return 0;
        bool probeFirst = w0->getCollisionObject() == probe;
        const btCollisionObject* other = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        const ObjectTag* t = tagOf(other);
        ColliderRec* c = t ? impl.colliderFor(*t, probeFirst ? index1 : index0) : nullptr;
        if (c && impl.queryable(*c, mask, triggers) && std::find(found.begin(), found.end(), c) == found.end())
            found.push_back(c);
        return 0;
    }
};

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

bool rayEnds(Vec3 origin, Vec3 direction, float maxDistance, Vec3& to) {
    if (!finite(origin) || !finite(direction) || std::isnan(maxDistance) || maxDistance <= 0) return false;
    float len = glm::length(direction);
    if (!(len > 0)) return false;
    to = origin + direction / len * std::min(maxDistance, kMaxRayLength);
    return true;
}

} // namespace

bool PhysicsSystem::Impl::queryable(const ColliderRec& r, uint32_t mask, bool triggers) const {
    if (!(layerBit(r.layer) & mask)) return false;
    if (r.sig.trigger && !triggers) return false;
    return !r.obj->destroyPending() && r.c->isActiveAndEnabled();
}

std::vector<PhysicsSystem::Impl::RayHit> PhysicsSystem::Impl::rayHits(Vec3 from, Vec3 to, uint32_t mask, bool triggers,
                                                                       const btCollisionObject* ignore, bool all) const {
    RayCollector cb(*this, mask, triggers, ignore, all);
    world.rayTest(toBt(from), toBt(to), cb);
    std::sort(cb.hits.begin(), cb.hits.end(), [](const RayHit& a, const RayHit& b) {
        return a.fraction < b.fraction || (a.fraction == b.fraction && a.collider->serial < b.collider->serial);
    });
    return cb.hits;
}

std::optional<RaycastHit> PhysicsSystem::raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                                                 bool includeTriggers) const {
    Vec3 to;
    if (!rayEnds(origin, direction, maxDistance, to)) return std::nullopt;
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
    if (!finite(center) || !std::isfinite(radius) || radius <= 0) return out;
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
    OverlapCollector cb(*impl_, &probe, layerMask, includeTriggers);
    impl_->world.contactTest(&probe, cb);
    std::sort(cb.found.begin(), cb.found.end(), [](ColliderRec* a, ColliderRec* b) { return a->serial < b->serial; });
    for (ColliderRec* r : cb.found) out.push_back(r->c);
    return out;
}

} // namespace siren
