#pragma once
// The raycast car: one RaycastVehicle on the object's Rigidbody, tuned by a VehicleSpec
// (assets/vehicles/<vehicle>.json). Whoever drives it (PlayerCarInput, Autopilot) calls setInput()
// each frame; the car keeps the last input until the next one.
//
// - Wheel rays pass through triggers and skip the car's own body.
// - Throttle drives forward up to the top speed (the engine's pull fades over the upper half of the
//   speed range); the brake slows a car that rolls forward and drives backwards once it has nearly
//   stopped; throttle while rolling backwards brakes. The handbrake locks and loosens the rear wheels.
// - Steering lock shrinks with speed, from maxSteerDegrees at a crawl to highSpeedSteerDegrees at top
//   speed. Anti-roll bars push against the body leaning over on each axle.
// - A kinematic body (a mission parked it) is left alone: no forces, no automatic reset.
// - resetOnRoad() puts the car upright on the nearest road (RoadService), at rest. It also happens
//   by itself after resetDelay seconds upside down or stuck (driving against something, not moving).
// - Wheel objects: children with a MeshRenderer of the VehicleSpec's wheel model (direct children of the car);
//   they spin, steer and ride the suspension.
// - The engine sound (an AudioSource playing the "engine" clip here or on a child) rises in pitch with
//   the speed.
// - NaN or infinite input values are ignored (the last good value stays) with one log line per run of
//   bad input.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "packages/vehicle/DrivingInput.h"
#include "packages/vehicle/VehicleSpec.h"

namespace siren {

class AudioSource;
class Rigidbody;

class VehicleController final : public Component {
public:
    VehicleController();
    ~VehicleController() override;

    std::string vehicle;      // spec name: assets/vehicles/<vehicle>.json
    bool autoReset = true;
    float resetDelay = 4;     // seconds upside down or stuck before the automatic reset
    float steerRate = 2.5f;   // radians a second the front wheels turn at most

    void setInput(const DrivingInput& in);
    const DrivingInput& input() const { return input_; }

    // Uses this spec instead of the file (tests, tools). Takes effect at the next fixed step.
    void setSpec(const VehicleSpec& spec);
    const VehicleSpec& spec() const { return spec_; }
    bool hasSpec() const { return hasSpec_; }

    float speedKmh() const { return speedKmh_; }          // magnitude
    float forwardSpeed() const { return forwardSpeed_; }  // m/s along the car's forward; < 0 reversing
    // Steering lock at the current speed (radians): what steer = 1 asks for.
    float steerLimit() const;
    float steerAngle() const { return steerAngle_; }
    int wheelsOnGround() const { return wheelsOnGround_; }
    Rigidbody* body() const;

    void resetOnRoad();

    void awake() override;
    void onEnable() override;
    void start() override;
    void update() override;
    void onDisable() override;
    void onDestroy() override;

    static void describe(Describe<VehicleController>& d);

    struct Impl;

private:
    void stepVehicle(float dt);
    void attach();
    void detach();
    void findWheelObjects();
    void updateWheelObjects();
    void updateEngineSound();

    std::unique_ptr<Impl> impl_;
    VehicleSpec spec_;
    bool hasSpec_ = false;
    bool specTried_ = false;
    DrivingInput input_;
    bool badInputLogged_ = false;
    float speedKmh_ = 0, forwardSpeed_ = 0, steerAngle_ = 0;
    int wheelsOnGround_ = 0;
    float upsideDownTime_ = 0, stuckTime_ = 0;
    int resets_ = 0;
    struct WheelObject {
        Ref<GameObject> object;
        int wheel = 0;
        Quat baseRotation{1, 0, 0, 0};
    };
    std::vector<WheelObject> wheelObjects_;
    Ref<AudioSource> engineSound_;
    bool engineSearched_ = false;
};

} // namespace siren
