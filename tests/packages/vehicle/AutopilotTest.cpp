#include <gtest/gtest.h>

#include <algorithm>

#include "packages/vehicle/Autopilot.h"
#include "packages/vehicle/CarControls.h"
#include "tests/packages/vehicle/VehicleFixture.h"

namespace siren {
namespace {

// Ground distance from p to the polyline.
float offRoute(Vec3 p, const std::vector<Vec3>& line) {
    float best = 1e30f;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        Vec3 a = line[i], b = line[i + 1];
        Vec3 ab{b.x - a.x, 0, b.z - a.z}, ap{p.x - a.x, 0, p.z - a.z};
        float t = std::clamp(glm::dot(ap, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
        best = std::min(best, glm::length(ap - ab * t));
    }
    return best;
}

class AutopilotTest : public VehicleFixture {};

TEST_F(AutopilotTest, DrivesTheRouteRoundTwoCornersAndStopsAtTheTarget) {
    // Up the road, right, then left again: a city block's worth of turns.
    const std::vector<Vec3> route{{0, 0, 0}, {0, 0, 80}, {60, 0, 80}, {60, 0, 150}};
    roads->setRouter([&](Vec3, Vec3) { return route; });
    GameObject* goal = world.createObject("Objective");
    goal->setPosition(route.back());
    GameObject* obj = spawn("PoliceCar", Vec3(0, 0.2f, 0), Quat(1, 0, 0, 0), true);
    auto* car = obj->getComponent<VehicleController>();
    auto* pilot = obj->getComponent<Autopilot>();
    settle();
    pilot->driveTo(goal);
    float worst = 0, fastest = 0;
    int n = 0;
    while (!pilot->arrived && n++ < 60 * 60) {
        world.frame(input, 1.0f / 60);
        worst = std::max(worst, offRoute(obj->position(), route));
        fastest = std::max(fastest, car->speedKmh());
    }
    ASSERT_TRUE(pilot->arrived) << "at " << obj->position().x << ", " << obj->position().z;
    EXPECT_LT(n, 60 * 45) << "took too long";
    Vec3 d = obj->position() - goal->position();
    EXPECT_LT(std::hypot(d.x, d.z), pilot->arriveRadius);
    EXPECT_LT(worst, 6.0f) << "cut a corner";
    EXPECT_GT(fastest, 40.0f) << "crawled the straights";
    seconds(2);
    EXPECT_LT(car->speedKmh(), 1.0f) << "holds the car at the target";
    EXPECT_GT(obj->up().y, 0.95f);
}

// Standing at the kerb just out of a corner, beside the lane the route takes (its first points
// close at hand), with the route's last leg turning off far ahead toward the kerb's side: that
// turn is still to come, so the car keeps its one plan and drives the lane up to it. (Counted as
// past the turn, the car would find itself far off the route and plan afresh every frame, never
// following one.)
TEST_F(AutopilotTest, AFarTurnToTheCarsSideIsNotTakenAsPassed) {
    const std::vector<Vec3> route{{-2.6f, 0, -0.4f}, {-2.5f, 0, 1.0f}, {-2.5f, 0, 60}, {2.5f, 0, 60}};
    int plans = 0;
    roads->setRouter([&](Vec3, Vec3) {
        ++plans;
        return route;
    });
    GameObject* goal = world.createObject("Objective");
    goal->setPosition(route.back());
    GameObject* obj = spawn("PoliceCar", Vec3(0, 0.2f, 0), Quat(1, 0, 0, 0), true);
    auto* pilot = obj->getComponent<Autopilot>();
    settle();
    pilot->driveTo(goal);
    float worst = 0;
    int n = 0;
    while (!pilot->arrived && n++ < 60 * 30) {
        world.frame(input, 1.0f / 60);
        if (obj->position().z > 5 && obj->position().z < 55) worst = std::max(worst, offRoute(obj->position(), route));
    }
    ASSERT_TRUE(pilot->arrived) << "at " << obj->position().x << ", " << obj->position().z;
    EXPECT_EQ(plans, 1) << "planned afresh";
    EXPECT_LT(worst, 2.0f) << "left the lane";
}

TEST_F(AutopilotTest, WithoutARouterDrivesStraightThereAndThePlayerIsLeftOut) {
    GameObject* panel = world.createObject("Controls");
    auto* controls = panel->addComponent<CarControls>();
    GameObject* obj = spawn("PoliceJeep", Vec3(0, 0.2f, 0), Quat(1, 0, 0, 0), true);
    auto* pilot = obj->getComponent<Autopilot>();
    auto* car = obj->getComponent<VehicleController>();
    settle();
    controls->steerLeft = true; // a player's hand on the controls changes nothing
    input.axes[size_t(Axis::Brake)] = 1;
    pilot->driveToPoint(Vec3(40, 0, 60));
    int n = 0;
    while (!pilot->arrived && n++ < 60 * 40) world.frame(input, 1.0f / 60);
    ASSERT_TRUE(pilot->arrived);
    Vec3 d = obj->position() - Vec3(40, 0, 60);
    EXPECT_LT(std::hypot(d.x, d.z), pilot->arriveRadius);
    // Disengaged, the player's controls drive again.
    pilot->disengage();
    frames(2);
    EXPECT_EQ(car->input().brake, 1.0f);
}

// Engaged with no target of its own (as the automation's "autopilot on" does), it drives to the
// current objective and on to the next one when the mission moves on.
TEST_F(AutopilotTest, FollowsTheObjectiveFromPointToPoint) {
    GameObject* first = world.createObject("PickUp");
    first->setPosition(Vec3(0, 0, 50));
    GameObject* second = world.createObject("DropOff");
    second->setPosition(Vec3(-30, 0, 90));
    GameObject* current = first;
    roads->setObjective([&] { return current; });
    GameObject* obj = spawn("PoliceCar", Vec3(0, 0.2f, 0), Quat(1, 0, 0, 0), true);
    auto* pilot = obj->getComponent<Autopilot>();
    settle();
    pilot->engage();
    int n = 0;
    while (!pilot->arrived && n++ < 60 * 30) world.frame(input, 1.0f / 60);
    ASSERT_TRUE(pilot->arrived);
    EXPECT_LT(glm::length(obj->position() - first->position()), pilot->arriveRadius + 0.5f);
    current = second;
    frames(2);
    EXPECT_FALSE(pilot->arrived);
    n = 0;
    while (!pilot->arrived && n++ < 60 * 30) world.frame(input, 1.0f / 60);
    ASSERT_TRUE(pilot->arrived);
    EXPECT_LT(glm::length(obj->position() - second->position()), pilot->arriveRadius + 0.5f);
    // No objective at all: it waits where it is.
    current = nullptr;
    Vec3 here = obj->position();
    seconds(2);
    EXPECT_LT(glm::length(obj->position() - here), 0.3f);
}

TEST_F(AutopilotTest, BacksOutWhenAWallStandsInTheWay) {
    addBox("Wall", Vec3(0, 1.5f, 8), Vec3(6, 3, 1));
    GameObject* obj = spawn("PoliceCar", Vec3(0, 0.2f, 0), Quat(1, 0, 0, 0), true);
    auto* pilot = obj->getComponent<Autopilot>();
    auto* car = obj->getComponent<VehicleController>();
    car->autoReset = false;
    settle();
    pilot->driveToPoint(Vec3(0, 0, 40));
    float slowest = 0;
    seconds(8, [&] { slowest = std::min(slowest, car->forwardSpeed()); });
    EXPECT_LT(slowest, -1.0f) << "never reversed";
}

} // namespace
} // namespace siren
