#pragma once
// A physics body. The colliders on its object and on its children (down to the next Rigidbody) make
// up its shape; its object's transform is its pose (the centre of mass is the object's origin).
//
// - Dynamic (default): Bullet moves it; after every fixed step its pose is written back into the
//   object. A script that sets the object's transform teleports the body (velocity is kept).
// - Kinematic: the object's transform drives it every step; it pushes dynamic bodies but nothing
//   pushes it. setKinematic(true) on a moving body stops it dead where it is; switching back starts
//   it from rest.
// - Values from scripts that are NaN or infinite are ignored with one log line.
// - Changes of fields (mass, flags, drag) take effect at the next fixed step; forces and impulses
//   added between two steps all act in the next one.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class btRigidBody;

namespace siren {

class PhysicsSystem;

enum class ForceMode {
    Force,          // newtons, over the next step
    Acceleration,   // m/s^2, over the next step, whatever the mass
    Impulse,        // N*s, at once
    VelocityChange, // m/s, at once, whatever the mass
};

class Rigidbody final : public Component {
public:
    float mass = 1;          // kg; must be > 0
    bool isKinematic = false;
    bool useGravity = true;
    float drag = 0;          // linear: each step v /= (1 + drag * dt)
    float angularDrag = 0.05f;
    bool freezeRotationX = false;
    bool freezeRotationY = false;
    bool freezeRotationZ = false;

    void setKinematic(bool kinematic);
    void setMass(float kg);
    void setUseGravity(bool on) { useGravity = on; }
    void setFreezeRotation(bool frozen) { freezeRotationX = freezeRotationY = freezeRotationZ = frozen; }

    // World-space velocities. A kinematic body reports the velocity of its scripted motion; setting
    // the velocity of a kinematic body does nothing.
    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const; // radians per second, world axes
    void setAngularVelocity(Vec3 w);

    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void addImpulse(Vec3 impulse) { addForce(impulse, ForceMode::Impulse); }
    void addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
    void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);

    // Bullet puts bodies that stay still for a while to sleep; forces, velocities and contacts wake them.
    bool isSleeping() const;
    void sleep();
    void wakeUp();

    // In the simulation: from the first fixed step after the component was enabled until it is
    // disabled or destroyed. Its simulated object stays the same meanwhile (shape and kind changes
    // are made in place); a RaycastVehicle built on it is built again after the next enable.
    bool simulated() const { return body_ != nullptr; }

    void onEnable() final;
    void onDisable() final;
    void onDestroy() final;

    static void describe(Describe<Rigidbody>& d);

private:
    friend class PhysicsSystem;
    friend class RaycastVehicle;
    PhysicsSystem* system_ = nullptr; // set while registered
    int32_t slot_ = -1;
    btRigidBody* body_ = nullptr;     // owned by the system
    uint64_t bodySerial_ = 0;         // counts the simulated objects made for it (body_ may reuse an address)
    // Waiting for the next step (or for the Bullet body to exist).
    Vec3 pendingForce_{0}, pendingTorque_{0};
    Vec3 pendingImpulse_{0}, pendingAngularImpulse_{0};
    Vec3 pendingVelocityChange_{0};
    Vec3 velocity_{0}, angularVelocity_{0}; // used while there is no Bullet body
    bool stopRequested_ = false;            // setKinematic(true): zero the velocities at the next sync
    bool sleepRequested_ = false;
};

} // namespace siren
