#pragma once
// The motorbike kit's controller, on the bike next to its VehicleController and Rigidbody. Setting
// `crash` (the field, or setCrash()) crashes the bike: the body stops dead (kinematic), the rider
// tips over and drops to the ground, and standUpDelay seconds later (game time, also if the bike was
// hidden meanwhile) the bike stands upright on the nearest road point facing along the road, the
// rider back in the saddle and `crash` cleared. The road comes from setRoadQuery() or else the
// world's RoadService; with neither the bike stands up where it fell.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace siren {

class RoadQuery;

class MotorbikeController : public Component {
public:
    bool crash = false;
    Ref<GameObject> rider;         // the rider model (a child of the bike)
    float standUpDelay = 3;
    float fallDuration = 0.6f;     // seconds the rider takes to hit the ground
    float riderFallDegrees = 80;   // rider's tilt, sideways
    float riderDrop = 0.7f;        // metres the rider drops

    void setCrash() { crash = true; beginCrash(); }
    bool isDown() const { return down_; }
    void setRoadQuery(std::shared_ptr<const RoadQuery> q) { roads_ = std::move(q); }

    void update() override;

    static void describe(Describe<MotorbikeController>& d);

private:
    void beginCrash();
    void standUp();
    void poseRider(float fallen);

    std::shared_ptr<const RoadQuery> roads_;
    bool down_ = false;
    bool wasKinematic_ = false;
    float downTime_ = 0;
    Vec3 riderPos_{0};
    Quat riderRot_{1, 0, 0, 0};
};

} // namespace siren
