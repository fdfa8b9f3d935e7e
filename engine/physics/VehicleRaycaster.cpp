/*
 * Answers a Bullet vehicle's wheel rays with the physics system's own ray query, and copies the
 * first hit into Bullet's result form.
 */
#include "engine/physics/VehicleRaycaster.h"

#include "engine/physics/PhysicsImpl.h"

namespace siren {

VehicleRaycaster::VehicleRaycaster(const PhysicsSystem& physics, const btCollisionObject* ignore, uint32_t layerMask)
    : physics_(physics), ignore_(ignore), mask_(layerMask) {}

void* VehicleRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
    // Cleared before the query so that a miss does not leave the previous ray's collider behind.
    lastCollider_ = nullptr;
    auto hits = physics_.impl_->rayHits(toVec(from), toVec(to), mask_, false, ignore_, false);
    if (hits.empty()) return nullptr;
    const auto& h = hits.front();
    result.m_distFraction = h.fraction;
    result.m_hitPointInWorld = from.lerp(to, h.fraction);
    btVector3 n = toBt(h.normal);
    // A zero normal has no direction to normalize, so straight up stands in.
    result.m_hitNormalInWorld = n.length2() > 0 ? n.normalized() : btVector3(0, 1, 0);
    lastCollider_ = h.collider->c;
    return const_cast<btCollisionObject*>(h.object);
}

} // namespace siren
