#include "engine/physics/VehicleRaycaster.h"

#include <btBulletDynamicsCommon.h>

#include "engine/physics/PhysicsSystem.h"

namespace siren {

VehicleRaycaster::VehicleRaycaster(const PhysicsSystem& physics, const btCollisionObject* ignore, uint32_t layerMask)
    : physics_(physics), ignore_(ignore), mask_(layerMask) {}

void* VehicleRaycaster::castRay(const btVector3&, const btVector3&, btVehicleRaycasterResult&) {
    lastCollider_ = nullptr;
    return nullptr;
}

} // namespace siren
