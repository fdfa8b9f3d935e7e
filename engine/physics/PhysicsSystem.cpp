#include "engine/physics/PhysicsSystem.h"

#include <btBulletDynamicsCommon.h>

namespace siren {

struct PhysicsSystem::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
};

PhysicsSystem::PhysicsSystem() : impl_(std::make_unique<Impl>()) {}
PhysicsSystem::~PhysicsSystem() = default;
void PhysicsSystem::fixedStep(World&, float dt) { impl_->world.stepSimulation(dt, 0, dt); }
void PhysicsSystem::sceneUnloading(World&) {}
void PhysicsSystem::sceneLoaded(World&) {}
Vec3 PhysicsSystem::gravity() const { return {0, -9.81f, 0}; }
void PhysicsSystem::setGravity(Vec3) {}
void PhysicsSystem::setLayerCollision(int32_t, int32_t, bool) {}
bool PhysicsSystem::layersCollide(int32_t, int32_t) const { return true; }
uint32_t PhysicsSystem::collisionMask(int32_t) const { return kAllLayers; }
std::optional<RaycastHit> PhysicsSystem::raycast(Vec3, Vec3, float, uint32_t, bool) const { return std::nullopt; }
std::vector<RaycastHit> PhysicsSystem::raycastAll(Vec3, Vec3, float, uint32_t, bool) const { return {}; }
std::vector<Collider*> PhysicsSystem::overlapSphere(Vec3, float, uint32_t, bool) const { return {}; }
btDiscreteDynamicsWorld* PhysicsSystem::bulletWorld() const { return &impl_->world; }
Collider* PhysicsSystem::colliderOf(const btCollisionObject*, int) const { return nullptr; }
bool PhysicsSystem::isTriggerObject(const btCollisionObject*) { return false; }
size_t PhysicsSystem::bodyCount() const { return 0; }
size_t PhysicsSystem::colliderCount() const { return 0; }
size_t PhysicsSystem::openTriggerPairs() const { return 0; }
size_t PhysicsSystem::openCollisionPairs() const { return 0; }
void PhysicsSystem::addCollider(Collider&) {}
void PhysicsSystem::removeCollider(Collider&) {}
void PhysicsSystem::colliderDestroyed(Collider&) {}
void PhysicsSystem::addBody(Rigidbody&) {}
void PhysicsSystem::removeBody(Rigidbody&) {}
void PhysicsSystem::bodyDestroyed(Rigidbody&) {}
void PhysicsSystem::bodyChanged(Rigidbody&) {}

} // namespace siren
