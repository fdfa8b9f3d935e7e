/*
 * Collects what scripts ask of a physics body between fixed steps. Forces and torques add up in
 * the pending fields, while velocities, stops and sleep requests go into the component's own
 * fields and, when a Bullet body exists, straight into that body too. The velocity getters ask
 * Bullet first and use the stored copies only while there is no body. Enabling registers the
 * component with the world's PhysicsSystem, which owns the Bullet body and is told here of a
 * kinematic switch, of disabling and of destruction.
 */
#include "engine/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsImpl.h"
#include "engine/physics/PhysicsSystem.h"

namespace siren {

namespace {

// Callers must return on false before they touch any state: one NaN added to a pending sum would
// stay there, since NaN plus any number is NaN.
bool checked(const Rigidbody& rb, Vec3 v, const char* what) {
    if (finite(v)) return true;
    Log::error("Rigidbody on '" + rb.gameObject().path() + "': " + what + " is not a finite number; ignored");
    return false;
}

} // namespace

void Rigidbody::setKinematic(bool kinematic) {
    // A repeated call with the current value must not stop the body: setKinematic(false) on a
    // moving dynamic body keeps its velocity and its pending forces.
    if (kinematic == isKinematic) return;
    isKinematic = kinematic;
    // Stops dead now, not one step later: a handler that parks the car must not see it roll on.
    stopRequested_ = true;
    velocity_ = angularVelocity_ = Vec3(0);
    // Runs for both directions of the switch, so a push queued while the body was dynamic cannot
    // act after the change.
    pendingForce_ = pendingTorque_ = pendingImpulse_ = pendingAngularImpulse_ = pendingVelocityChange_ = Vec3(0);
    if (body_) {
        body_->setLinearVelocity(btVector3(0, 0, 0));
        body_->setAngularVelocity(btVector3(0, 0, 0));
        body_->clearForces();
    }
    if (system_) system_->bodyChanged(*this);
}

void Rigidbody::setMass(float kg) {
    // NaN needs the isfinite test, because kg <= 0 is false for it and would let it through.
    if (!std::isfinite(kg) || kg <= 0) {
        Log::error("Rigidbody on '" + gameObject().path() + "': mass " + std::to_string(kg) +
                   " is not a positive number; ignored");
        return;
    }
    mass = kg;
}

namespace {

// A kinematic body Bullet does not carry (see rebuildBody): its velocity as Bullet would work it out
// from the last step's move.
bool offWorldMotion(const btRigidBody* body, float dt, btVector3& linear, btVector3& angular) {
    // Only a kinematic body without a broadphase handle, meaning it is not in a Bullet world, is
    // worked out here; for the others the caller reads Bullet's own velocity.
    if (!body || body->getBroadphaseHandle() || !body->isKinematicObject()) return false;
    // Divides the move between the two transforms by dt: 0.5 m in a step of 0.02 s gives 25 m/s.
    btTransformUtil::calculateVelocity(body->getInterpolationWorldTransform(), body->getWorldTransform(), dt, linear,
                                       angular);
    return true;
}

} // namespace

Vec3 Rigidbody::velocity() const {
    btVector3 lin, ang;
    // The step length comes from the system, so system_ has to be tested before it is used.
    if (system_ && offWorldMotion(body_, system_->impl_->lastDt, lin, ang)) return toVec(lin);
    return body_ ? toVec(body_->getLinearVelocity()) : velocity_;
}

Vec3 Rigidbody::angularVelocity() const {
    btVector3 lin, ang;
    if (system_ && offWorldMotion(body_, system_->impl_->lastDt, lin, ang)) return toVec(ang);
    return body_ ? toVec(body_->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::setVelocity(Vec3 v) {
    // The kinematic test comes first, so a kinematic body drops even a NaN without a log line.
    if (isKinematic || !checked(*this, v, "velocity")) return;
    velocity_ = v;
    // The Bullet object can still be static or kinematic after isKinematic was cleared, since
    // field changes reach it at the next step; then only velocity_ takes the value. Setting a
    // velocity does not wake a sleeping Bullet body, hence activate.
    if (body_ && !body_->isStaticOrKinematicObject()) {
        body_->setLinearVelocity(toBt(v));
        body_->activate(true);
    }
}

void Rigidbody::setAngularVelocity(Vec3 w) {
    if (isKinematic || !checked(*this, w, "angular velocity")) return;
    angularVelocity_ = w;
    if (body_ && !body_->isStaticOrKinematicObject()) {
        body_->setAngularVelocity(toBt(w));
        body_->activate(true);
    }
}

void Rigidbody::addForce(Vec3 force, ForceMode mode) {
    if (isKinematic || !checked(*this, force, "force")) return;
    switch (mode) {
    case ForceMode::Force: pendingForce_ += force; break;
    // Converted with the mass at the time of the call: 3 m/s^2 on 2 kg adds 6 N.
    case ForceMode::Acceleration: pendingForce_ += force * mass; break;
    case ForceMode::Impulse: pendingImpulse_ += force; break;
    case ForceMode::VelocityChange: pendingVelocityChange_ += force; break;
    }
}

void Rigidbody::addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode) {
    // Both vectors are checked before anything is added, so a bad point cannot leave the force
    // applied without its torque.
    if (isKinematic || !checked(*this, force, "force") || !checked(*this, worldPoint, "force position")) return;
    addForce(force, mode);
    // The arm starts at the object's origin because that is the centre of mass. An arm of (2, 0,
    // 0) with a force of (0, 0, 10) gives a torque of (0, -20, 0).
    Vec3 arm = worldPoint - gameObject().position();
    Vec3 torque = glm::cross(arm, force);
    switch (mode) {
    case ForceMode::Force: pendingTorque_ += torque; break;
    case ForceMode::Acceleration: pendingTorque_ += torque * mass; break;
    case ForceMode::Impulse: pendingAngularImpulse_ += torque; break;
    case ForceMode::VelocityChange: pendingAngularImpulse_ += torque * mass; break;
    }
}

void Rigidbody::addTorque(Vec3 torque, ForceMode mode) {
    if (isKinematic || !checked(*this, torque, "torque")) return;
    switch (mode) {
    case ForceMode::Force: pendingTorque_ += torque; break;
    case ForceMode::Acceleration: pendingTorque_ += torque * mass; break;
    case ForceMode::Impulse:
    // Both modes share one angular sum; VelocityChange is scaled by the mass first, so a torque of
    // 2 on 3 kg adds 6.
    case ForceMode::VelocityChange: pendingAngularImpulse_ += mode == ForceMode::Impulse ? torque : torque * mass; break;
    }
}

bool Rigidbody::isSleeping() const {
    if (!body_ || isKinematic) return false;
    return body_->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::sleep() {
    if (isKinematic) return;
    // Remembered as well as applied, because the Bullet body may not exist yet; wakeUp() takes the
    // request back. Pending forces are kept, unlike in setKinematic().
    sleepRequested_ = true;
    velocity_ = angularVelocity_ = Vec3(0);
    if (body_) {
        body_->setLinearVelocity(btVector3(0, 0, 0));
        body_->setAngularVelocity(btVector3(0, 0, 0));
        body_->setActivationState(ISLAND_SLEEPING);
    }
}

void Rigidbody::wakeUp() {
    sleepRequested_ = false;
    if (body_) body_->activate(true);
}

void Rigidbody::onEnable() {
    // In a world without a PhysicsSystem the component stays unregistered, and velocities set on
    // it live only in its own fields.
    if (auto* ps = world().system<PhysicsSystem>()) ps->addBody(*this);
}

void Rigidbody::onDisable() {
    if (system_) system_->removeBody(*this);
}

void Rigidbody::onDestroy() {
    // Asks the world rather than system_, which is set only while the component is registered.
    if (auto* ps = world().system<PhysicsSystem>()) ps->bodyDestroyed(*this);
}

void Rigidbody::describe(Describe<Rigidbody>& d) {
    d.field("mass", &Rigidbody::mass)
        .field("isKinematic", &Rigidbody::isKinematic)
        .field("useGravity", &Rigidbody::useGravity)
        .field("drag", &Rigidbody::drag)
        .field("angularDrag", &Rigidbody::angularDrag)
        .field("freezeRotationX", &Rigidbody::freezeRotationX)
        .field("freezeRotationY", &Rigidbody::freezeRotationY)
        .field("freezeRotationZ", &Rigidbody::freezeRotationZ)
        .op("setKinematic", &Rigidbody::setKinematic)
        .op("wakeUp", &Rigidbody::wakeUp);
}

} // namespace siren
