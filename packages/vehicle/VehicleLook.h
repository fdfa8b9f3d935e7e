#pragma once
// What a player vehicle shows of what it does, on the vehicle beside its VehicleController:
// - body roll and pitch: the body leans out of a turn and dips its nose under braking (squats
//   under throttle), on a damped spring so that it settles with a little sway. The wheels stay
//   where the suspension has them.
// - the lamps: brake lights (quick to come on, as a bulb does) and reversing lights.
// A parked (kinematic) vehicle or one in the air settles level; a vehicle on display without a
// VehicleController stands level with those lamps dark.
//
// On a model file (`model`, or the first MeshRenderer here or below whose model has a "Body" part)
// it poses the model's parts: each "Wheel_*" part where the VehicleController has the nearest of
// its wheels (steered, spinning, on the suspension), every other part of the body leaned, and the
// "BrakeLights" and "ReverseLights" parts lit by the pedals; the objects of `leaning` (a rider on
// it) lean with it. Without one, the objects that lean are `leaning` or, when that is empty, the
// "Body" child and the object of the PoliceSiren below.
// A two-wheeler leans into its turns instead (a negative `rollPerG`) and, with `wheelsLean`, its
// wheels lean with the body, all about the ground under the model's origin.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace siren {

class MeshRenderer;

class VehicleLook final : public Component {
public:
    Ref<MeshRenderer> model;
    std::vector<Ref<GameObject>> leaning;
    float rollPerG = 4.0f;   // degrees of lean per g of sideways acceleration
    float pitchPerG = 2.5f;  // degrees of pitch per g of braking or pulling away
    float maxLean = 6.0f;    // degrees, either way
    float springRate = 9.0f; // 1/s: the body's natural frequency (radians a second)
    float damping = 0.6f;    // share of critical damping: below 1 sways a little
    bool wheelsLean = false; // the wheels lean with the body (a motorbike)

    float roll() const { return roll_; }   // radians about the car's forward axis; > 0 leans to its right
    float pitch() const { return pitch_; } // radians about the car's right axis; > 0 dips the nose
    float brakeLight() const { return brakeLight_; } // 0..1
    bool reverseLight() const { return reverseLight_; }

    void start() override;
    void update() override;
    void onDisable() override;

    static void describe(Describe<VehicleLook>& d);

private:
    void findLeaning();
    bool findModelParts(MeshRenderer& mr);
    void applyLean();
    void poseModel(MeshRenderer& mr);

    struct Leaning {
        Ref<GameObject> object;
        Quat rest{1, 0, 0, 0};
    };
    std::vector<Leaning> lean_;
    bool found_ = false;
    struct Part {
        std::string name;
        Vec3 position{0};
        Quat rotation{1, 0, 0, 0};
        Vec3 scale{1};
        int wheel = -1; // the VehicleController's wheel it shows, -1 for a part of the body
    };
    std::vector<Part> parts_; // of `model`
    float roll_ = 0, rollRate_ = 0, pitch_ = 0, pitchRate_ = 0;
    float lastForwardSpeed_ = 0, longitudinal_ = 0;
    bool measured_ = false;
    float brakeLight_ = 0;
    bool reverseLight_ = false;
};

} // namespace siren
