#pragma once
// A raycast car on a Rigidbody: each wheel is a ray cast down from where its suspension is attached
// to the body; where the ray meets the ground a spring and damper hold the body up, and the tyre's
// grip, the engine and the brakes act at the contact. Whoever owns the car (the vehicle package's
// controller) steers it from inside the physics step:
//
//   RaycastVehicle car;
//   car.attach(world, [&](float dt) { ... }, rayMask);  // the function runs in every fixed step
//   // in that function:
//   if (!car.builtOn(rb)) car.build(rb, tuning, wheels);
//   car.setWheelInput(i, steering, engineForce, brake, frictionSlip);  // each wheel
//   car.updateWheels(dt);  // casts the rays, pushes the body
//
// - The step function runs after the bodies have moved in that step (the forces it applies act in
//   the next one), and only while attached; detach() or destruction ends it.
// - Wheel rays pass through triggers, skip the car's own body and see only the layers of rayMask.
// - The car is built on the body's simulated object; when that object is replaced (the Rigidbody was
//   disabled and enabled again) builtOn() turns false and the owner builds it again.
// - Axes are the body's: +X right, +Y up, +Z forward; the wheels' axles point along -X.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/PhysicsLayers.h"

namespace siren {

class Collider;
class Rigidbody;
class World;

class RaycastVehicle {
public:
    struct Tuning {
        float suspensionStiffness = 5.88f;   // spring rate per unit of the body's mass
        float suspensionCompression = 0.83f; // damping while the spring is compressed
        float suspensionDamping = 0.88f;     // damping while it extends
        float maxSuspensionTravel = 5.0f;    // metres
        float frictionSlip = 10.5f;          // tyre grip: friction impulse over the load the wheel carries
        float maxSuspensionForce = 6000.0f;  // newtons, per wheel
    };

    struct Wheel {
        Vec3 connection{0};       // suspension attachment point, in the body's space
        float restLength = 0.3f;  // suspension length with no load
        float radius = 0.35f;
        bool front = false;
        float rollInfluence = 0.1f; // 0: side forces act at the centre of mass height; 1: at the ground
    };

    struct WheelState {
        bool inContact = false;
        float suspensionLength = 0;
        float rotation = 0;       // how far the wheel has turned, radians
        Vec3 hardPoint{0};        // the suspension attachment point in world space
        Vec3 contactPoint{0};     // where the ray met the ground (world space), while inContact
        Vec3 contactNormal{0, 1, 0};
        // 1 while the tyre holds; less while its friction gave out in the last step (sliding,
        // spinning or locked): the share of the friction it asked for that it got.
        float skid = 1;
        Collider* ground = nullptr; // what the ray hit at the last updateWheels(), valid until the frame ends
    };

    // The body as the physics step has it now (its object is only updated after the step).
    struct Chassis {
        Vec3 position{0}; // centre of mass
        Vec3 right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1};
        Vec3 velocity{0}, angularVelocity{0};
        bool dynamic = false; // false while kinematic: the car must not push it
        bool awake = false;
    };

    RaycastVehicle();
    ~RaycastVehicle();
    RaycastVehicle(const RaycastVehicle&) = delete;
    RaycastVehicle& operator=(const RaycastVehicle&) = delete;

    // False (and nothing runs) when the world has no PhysicsSystem.
    bool attach(World& world, std::function<void(float dt)> step, uint32_t rayMask = kAllLayers);
    void detach();
    bool attached() const;

    // The car is built on this body's current simulated object (and the body is enabled).
    bool builtOn(const Rigidbody& body) const;
    // Builds the car on the body with these wheels (the old one goes). False when the body is not in
    // the simulation yet (see Rigidbody::simulated).
    bool build(Rigidbody& body, const Tuning& tuning, const std::vector<Wheel>& wheels);

    int wheelCount() const;
    WheelState wheel(int i) const;
    // Steering angle (radians about the suspension's axis), engine force (N) and brake (the largest
    // impulse the wheel's rolling resistance may take in one step) for the next updateWheels().
    void setWheelInput(int i, float steering, float engineForce, float brake, float frictionSlip);
    void updateWheels(float dt);

    Chassis chassis() const;
    void wake();
    // An impulse at a point given relative to the centre of mass (world axes).
    void applyImpulse(Vec3 impulse, Vec3 relativePosition);
    void setAngularVelocity(Vec3 w);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace siren
