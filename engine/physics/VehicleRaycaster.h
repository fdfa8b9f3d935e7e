#pragma once
// For the vehicle package only (includes Bullet): the wheel raycaster of a raycast car. Unlike
// Bullet's stock raycaster it passes through triggers (a flat trigger on the road would otherwise
// lift the wheels off), skips the car's own body and honours a layer mask.
#include <BulletDynamics/Vehicle/btVehicleRaycaster.h>

#include <cstdint>

#include "engine/physics/PhysicsLayers.h"

class btCollisionObject;

namespace siren {

class PhysicsSystem;
class Collider;

class VehicleRaycaster : public btVehicleRaycaster {
public:
    VehicleRaycaster(const PhysicsSystem& physics, const btCollisionObject* ignore = nullptr,
                     uint32_t layerMask = kAllLayers);

    // Returns the Bullet object hit and fills `result`, or null for no hit. Every object the bridge
    // makes is a btRigidBody (static colliders too), so the result upcasts.
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;

    void setIgnored(const btCollisionObject* ignore) { ignore_ = ignore; }
    void setLayerMask(uint32_t mask) { mask_ = mask; }
    // The collider of the last hit (valid until the end of the frame), or null.
    Collider* lastCollider() const { return lastCollider_; }

private:
    const PhysicsSystem& physics_;
    const btCollisionObject* ignore_;
    uint32_t mask_;
    Collider* lastCollider_ = nullptr;
};

} // namespace siren
