#pragma once
// One player vehicle, read from assets/vehicles/NAME.json: what it is built of (mass, wheels,
// suspension, models) and its four figures (0..1), which the vehicle selection shows as sliders.
// How it drives follows from the four figures alone (deriveDrivingFigures), so a slider never says
// what the car does not do: the higher the figure, the faster, quicker, sharper or harder-braking
// the vehicle, whatever it weighs.
//
// File format:
//   { "name": "Patrol sedan",
//     "display": { "topSpeed": 0.33, "acceleration": 0.40, "handling": 0.44, "braking": 0.30 },
//     "mass": 1400, "reverseSpeedKmh": 30, "antiRoll": 12000, "selfRighting": 0,
//     "suspension": { "restLength": 0.3, "stiffness": 30, "damping": 0.3, "travel": 0.25 },
//     "wheelRadius": 0.35,
//     "wheels": [ { "position": [-0.8, 0.35, 1.35], "steer": true, "drive": false }, ... ],
//     "models": { "body": "car_body", "wheel": "wheel" } }
// Every key is required and checked against its range; an unknown key (a misspelt one, or one of
// the driving figures, which the file no longer sets) is an error too. An error names the file and
// the field.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace siren {

struct WheelSpec {
    Vec3 position{0}; // wheel centre at rest, in the vehicle's own axes
    bool steer = false;
    bool drive = false;
};

struct VehicleSpec {
    std::string name;
    // The vehicle selection's sliders, 0..1.
    float displayTopSpeed = 0, displayAcceleration = 0, displayHandling = 0, displayBraking = 0;

    // ---- how it is built (the file) ----
    float mass = 1400;               // kg
    float reverseSpeedKmh = 30;
    float antiRoll = 10000;          // N per metre of suspension difference across an axle
    float selfRighting = 0;          // > 0 holds the body upright (two-wheelers)
    float suspensionRestLength = 0.3;
    float suspensionStiffness = 30;  // per unit mass: m/s^2 per metre of compression
    float suspensionDamping = 0.3;   // fraction of critical damping
    float suspensionTravel = 0.25;   // metres
    float wheelRadius = 0.35;
    std::vector<WheelSpec> wheels;
    std::string bodyModel = "car_body";
    std::string wheelModel = "wheel";

    // ---- how it drives (from the four figures) ----
    float topSpeedKmh = 150;
    float engineForce = 8000;        // N at the wheels from a standstill, all driven wheels together
    float brakeDeceleration = 8;     // m/s^2 with the brake fully down
    float maxSteerDegrees = 35;      // the wheels' lock at a crawl
    // Sideways acceleration (m/s^2) full steering asks for once the lock no longer limits it: the
    // lock falls with the square of the speed, so steering at speed stays calm.
    float corneringAcceleration = 12;
    float grip = 2;                  // tyre friction (the raycast car's friction slip)

    // Sets the driving figures from the four display figures (and the mass, for the engine force).
    void deriveDrivingFigures();

    float topSpeed() const { return topSpeedKmh / 3.6f; }     // m/s
    float reverseSpeed() const { return reverseSpeedKmh / 3.6f; }
    // Distance between the front and rear axles (steering geometry).
    float wheelbase() const;
    // The wheels' lock (radians) at a speed (m/s): maxSteerDegrees at a crawl, then what keeps full
    // steering at corneringAcceleration.
    float steerLock(float speed) const;
};

// Reads assets/vehicles/NAME.json under assetRoot. False with `error` naming file and field.
bool loadVehicleSpec(const std::filesystem::path& assetRoot, std::string_view name, VehicleSpec& out,
                     std::string& error);
// The same from text; `fileForErrors` is what errors call the file.
bool parseVehicleSpec(std::string_view text, const std::string& fileForErrors, VehicleSpec& out, std::string& error);

} // namespace siren
