#pragma once
// The raycast car: one RaycastVehicle on the object's Rigidbody, tuned by a VehicleSpec
// (assets/vehicles/<vehicle>.json). Whoever drives it (PlayerCarInput, Autopilot) calls setInput()
// each frame; the car keeps the last input until the next one.
//
// - Wheel rays pass through triggers and skip the car's own body.
// - Throttle drives forward up to the top speed (the engine's pull fades over the upper half of the
//   speed range); the brake slows a car that rolls forward and drives backwards once it has nearly
//   stopped; throttle while rolling backwards brakes.
// - Steering: the lock is maxSteerDegrees at a crawl and falls with speed so that full steering asks
//   for the vehicle's own cornering acceleration, no more (VehicleSpec::steerLock); the wheels turn at a
//   finite rate. Anti-roll bars push against the body leaning over on each axle.
// - The handbrake locks the rear wheels and takes most of their grip: at speed the tail breaks away
//   into a slide (the lock opens up a little meanwhile, so the driver can catch or swing it); at a
//   crawl it holds the car.
// - The ground under each wheel (RoadService's GroundQuery) scales its grip and adds rolling drag:
//   off the road the car is slower and slides sooner.
// - A kinematic body (a mission parked it) is left alone: no forces, no automatic reset.
// - resetOnRoad() puts the car upright on the nearest road (RoadService), at rest. It also happens
//   by itself after resetDelay seconds upside down or stuck (driving against something, not moving).
// - Wheel objects: children with a MeshRenderer of the VehicleSpec's wheel model (direct children of
//   the car); they spin, steer and ride the suspension.
// - NaN or infinite input values are ignored (the last good value stays) with one log line per run of
//   bad input.
//
// What it tells others (sounds, lights, effects): speed, gear and engine revs, whether it brakes or
// reverses, each wheel's contact and slide (smoke and skid marks where `sliding`), and a short list of
// events (impacts with their strength, splashes into water), each with a serial number so a reader
// can take only those it has not seen.
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "packages/vehicle/DrivingInput.h"
#include "packages/vehicle/RoadService.h"
#include "packages/vehicle/VehicleSpec.h"

namespace siren {

class Rigidbody;

struct WheelContact {
    bool grounded = false;
    Vec3 point{0};        // where the tyre touches the ground (world space)
    Vec3 normal{0, 1, 0};
    float slip = 0;       // m/s the tyre slides over the ground: sideways, spinning or locked (averaged
                          // over a tenth of a second)
    bool sliding = false; // slip above VehicleController::kSlidingSlip
    GroundFeel ground;    // what the ground there does to it
};

// Where a wheel is drawn, in the vehicle's own axes: its centre riding the suspension, turned by
// the steering and its roll.
struct WheelPose {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
};

struct VehicleEvent {
    enum class Kind { Impact, Splash };
    Kind kind = Kind::Impact;
    Vec3 point{0};
    Vec3 normal{0, 1, 0};  // impacts: from what was hit towards the car
    float strength = 0;    // m/s: the closing speed of an impact; the car's speed into the water
    uint64_t serial = 0;   // 1 for the vehicle's first event, then one more each
};

class VehicleController final : public Component {
public:
    // A tyre slipping faster than this (m/s) slides: smoke, skid marks, screech.
    static constexpr float kSlidingSlip = 1.0f;
    // Impacts slower than this (m/s closing speed) are not events; sparks want about kHardImpact.
    static constexpr float kSmallestImpact = 1.5f;
    static constexpr float kHardImpact = 6.0f;
    static constexpr size_t kEventsKept = 16;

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

    // ---- what the car is doing, for sounds, lights and effects ----
    int gear() const { return gear_; }              // 1.. forward gears, -1 reverse
    float engineRevs() const { return revs_; }      // 0..1: idle is about 0.2, 1 at the shift point
    bool isBraking() const { return braking_; }     // the brake is slowing the car (brake lights)
    bool isReversing() const { return reversing_; } // driving backwards (reversing lights)
    const std::vector<WheelContact>& wheelContacts() const { return contacts_; }
    // Wheel i of the vehicle's wheels as drawn now; its rest pose before the car first moves, and
    // nothing for a wheel the vehicle does not have.
    std::optional<WheelPose> wheelPose(size_t i) const;
    float slide() const { return slide_; } // 0..1: how hard the tyres on the ground slide
    const std::deque<VehicleEvent>& events() const { return events_; } // the last kEventsKept
    uint64_t lastEventSerial() const { return eventSerial_; }

    void resetOnRoad();

    void awake() override;
    void onEnable() override;
    void start() override;
    void update() override;
    void onDisable() override;
    void onDestroy() override;
    void onCollisionEnter(Collision& collision) override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    static void describe(Describe<VehicleController>& d);

    struct Impl;

private:
    void stepVehicle(float dt);
    void measureSlip(float dt);
    void attach();
    void detach();
    void findWheelObjects();
    void updateWheelObjects();
    void updateGearbox(float dt);
    void addEvent(VehicleEvent e);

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
    int gear_ = 1;
    float revs_ = 0;
    bool braking_ = false, reversing_ = false;
    std::vector<WheelContact> contacts_;
    float slide_ = 0;
    std::deque<VehicleEvent> events_;
    uint64_t eventSerial_ = 0;
    double lastSplash_ = -1e9;
    Ref<GameObject> nearWater_; // a water volume one of our colliders touches (maybe only the zone ahead)
    void checkSplash();
    struct WheelObject {
        Ref<GameObject> object;
        int wheel = 0;
        Quat baseRotation{1, 0, 0, 0};
    };
    std::vector<WheelObject> wheelObjects_;
};

} // namespace siren
