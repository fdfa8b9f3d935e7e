#pragma once
// Drives the VehicleController on its object to a target through the same DrivingInput a player
// gives (so it obeys the car's physics): a route from the router (setRouter(), else the world's
// RoadService, else a straight line), pure-pursuit steering toward a point ahead on the route, speed
// held down for corners and for the stop, and a short reverse when it is stuck against something.
// It stops within arriveRadius of the target and holds the car there (`arrived`); a target that moves
// away again is followed. With neither `target` nor `useTargetPoint` it drives to the RoadService's
// current objective, asked afresh every frame, so a mission that moves on is followed from point to
// point. Disengaged it does nothing and the player drives.
//
// Other cars on the road (RoadService::traffic()) are followed with our zone in front off them (a
// traffic car halts while the player's zone touches it), waited behind, or passed on the free side
// of the road (PassingPlan.h). Stopped with the zone on a halted car, it backs off so that the car
// can drive on; held at a standstill for a few seconds, it passes the queue even into a junction
// or, where it cannot, pushes on as a player would.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "packages/vehicle/RoadService.h"

namespace siren {

struct PassingPlan;
class VehicleController;

class Autopilot : public Component {
public:
    Ref<GameObject> target;      // followed while set; otherwise targetPoint, else the objective
    Vec3 targetPoint{0};
    bool useTargetPoint = false;
    float cruiseSpeedKmh = 60;
    float arriveRadius = 4;      // metres (ground distance) from the target that count as there
    float cornerSpeedKmh = 22;   // speed through a right-angle turn
    float comfortBrake = 4;      // m/s^2 the speed plan brakes with
    bool arrived = false;

    void engage();
    void disengage();
    bool engaged() const { return engaged_; }
    void driveTo(GameObject* t);
    void driveToPoint(Vec3 p);
    void setRouter(RoadRouter r) { router_ = std::move(r); replan_ = true; }
    const std::vector<Vec3>& route() const { return route_; }

    void update() override;
    void onDisable() override;

    static void describe(Describe<Autopilot>& d);

private:
    bool goal(Vec3& out);
    void plan(Vec3 from, Vec3 to);
    float speedPlan(Vec3 pos, float remaining, size_t next) const;
    PassingPlan sharePlan(Vec3 pos, Vec3 onRoute, const VehicleController& car);
    void measure(const VehicleController& car);

    RoadRouter router_;
    bool engaged_ = false;
    bool replan_ = true;
    std::vector<Vec3> route_;
    Vec3 routeGoal_{0};
    size_t next_ = 0;
    float stuckTime_ = 0;
    float reverseTime_ = 0;
    float passOffset_ = 0;  // the line steered at now, metres left of the route
    float passTarget_ = 0;  // the line the passing plan last asked for
    float trafficWait_ = 0; // seconds held at a standstill by a car ahead
    float pushOn_ = 0;      // seconds left of driving on regardless of the cars ahead
    bool impatientPass_ = false; // the pass under way began after a long wait (PassingInput::impatient)
    std::vector<RoadUser> users_;
    struct Size {
        bool measured = false;
        float halfWidth = 1.0f, halfLength = 2.3f;
        float zoneReach = 5.0f; // metres the zone in front reaches beyond the body
    } size_;
};

} // namespace siren
