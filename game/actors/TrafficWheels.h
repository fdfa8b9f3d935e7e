#pragma once
// Turns the wheels of a traffic car's model as it drives: the "Wheel_FL", "Wheel_FR", "Wheel_RL"
// and "Wheel_RR" parts of the car's MeshRenderer roll by the distance the car moved along its
// heading, over `radius`. A model without those parts is left alone.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace siren {

class MeshRenderer;

class TrafficWheels final : public Component {
public:
    float radius = 0.34f; // metres

    void start() override;
    void update() override;
    float angle() const { return angle_; } // radians rolled so far

    static void describe(Describe<TrafficWheels>& d) { d.field("radius", &TrafficWheels::radius); }

private:
    Ref<MeshRenderer> body_;
    Vec3 last_{0};
    float angle_ = 0;
};

} // namespace siren
