// The autopilot's passing plan (pure geometry, no physics) and the autopilot passing a halted car
// on a real road.
#include <gtest/gtest.h>

#include <algorithm>

#include "packages/vehicle/Autopilot.h"
#include "packages/vehicle/PassingPlan.h"
#include "tests/packages/vehicle/VehicleFixture.h"

namespace siren {
namespace {

// Builds a car-sized road user standing on the ground: 1.8 m by 4 m, given as half sizes. The
// halted flag is not worked out from the speed, so a standing car needs both speed 0 and true.
RoadUser carAt(float x, float z, Vec3 forward, float speed, bool halted = false) {
    RoadUser u;
    u.position = {x, 0, z};
    u.forward = forward;
    u.speed = speed;
    u.halted = halted;
    u.halfWidth = 0.9f;
    u.halfLength = 2.0f;
    return u;
}
const Vec3 kNorth{0, 0, 1}, kSouth{0, 0, -1}, kEast{1, 0, 0};

// Pavement to the left of the road beyond `edge` metres (the route runs north along x = 0, so the
// left is -X).
class KerbOnTheLeft : public GroundQuery {
public:
    float edge = 4.5f;
    GroundFeel feelAt(Vec3 p) const override { return p.x < -edge ? GroundFeel{0.85f, 1.2f} : GroundFeel{}; }
};

TEST(PassingPlan, PassesHaltedAndSlowCarsWhereTheRoadAllowsAndWaitsWhereItDoesNot) {
    const std::vector<Vec3> straight{{0, 0, 0}, {0, 0, 70}};
    const std::vector<Vec3> turnsRight{{0, 0, 0}, {0, 0, 25}, {30, 0, 25}};
    KerbOnTheLeft kerb;
    struct Case {
        const char* what;
        std::vector<Vec3> route;
        std::vector<RoadUser> users;
        // Null means nothing is known of the ground, and the plan may then still pull out. The
        // kerb is a local above the table, so it outlives the rows that point to it.
        const GroundQuery* ground;
        // Lifts the refusal to pass just before a bend: the two rows with turnsRight differ only
        // in this flag and expect 0 and 3.5.
        bool impatient;
        // Metres to the left of the route: 0 stays in the lane, 3.5 is the line beside it and 7
        // the one beyond.
        float offset;       // the line asked for
        float freeAhead;    // metres to the first car in the lane we drive at (< 0: none)
        // Speed along our lane, not the car's own: the car crossing at 8 counts as 0. Its half
        // width is what takes up the lane, hence 15 - 0.9 - 2.3 = 11.8 m free.
        float aheadSpeed;
    };
    const Case cases[] = {
        {"an empty road", straight, {}, nullptr, false, 0, -1, 0},
        {"a car at our speed is followed", straight, {carAt(0, 20, kNorth, 15)}, nullptr, false, 0, 15.7f, 15},
        {"a halted car is passed beside", straight, {carAt(0, 20, kNorth, 0, true)}, nullptr, false, 3.5f, 15.7f, 0},
        {"a slow car is passed too", straight, {carAt(0, 20, kNorth, 8)}, nullptr, false, 3.5f, 15.7f, 8},
        {"a car far ahead is not passed yet", straight, {carAt(0, 60, kNorth, 0, true)}, nullptr, false, 0, 55.7f, 0},
        {"oncoming traffic in its lane leaves room beside", straight,
         {carAt(0, 20, kNorth, 0, true), carAt(-7, 45, kSouth, 9)}, nullptr, false, 3.5f, 15.7f, 0},
        {"a car on the centre line: the far lane", straight,
         {carAt(0, 20, kNorth, 0, true), carAt(-3.5f, 26, kNorth, 0, true)}, nullptr, false, 7, 15.7f, 0},
        {"an oncoming car in the way of every line", straight,
         {carAt(0, 20, kNorth, 0, true), carAt(-5, 60, kSouth, 10)}, nullptr, false, 0, 15.7f, 0},
        {"no road to pass on", straight, {carAt(0, 20, kNorth, 0, true)}, &kerb, false, 0, 15.7f, 0},
        {"the route turns just past it", turnsRight, {carAt(0, 18, kNorth, 0, true)}, nullptr, false, 0, 13.7f, 0},
        {"... unless held there long", turnsRight, {carAt(0, 18, kNorth, 0, true)}, nullptr, true, 3.5f, 13.7f, 0},
        {"a car crossing is waited for", straight, {carAt(0, 15, kEast, 8)}, nullptr, false, 0, 11.8f, 0},
        {"a car beside us is not in the way", straight, {carAt(0, 1, kNorth, 0, true)}, nullptr, false, 0, -1, 0},
    };
    for (const Case& c : cases) {
        PassingInput in;
        in.ahead = c.route;
        // Against this cruising speed a car doing 15 is close enough to be followed, while one
        // doing 8 is worth passing.
        in.cruise = 16.7f;
        in.impatient = c.impatient;
        const PassingPlan p = planPassing(in, c.users, c.ground);
        EXPECT_NEAR(p.offset, c.offset, 1e-3f) << c.what;
        EXPECT_EQ(p.passing, c.offset != 0) << c.what;
        if (c.freeAhead < 0) EXPECT_GT(p.freeAhead, 1e6f) << c.what;
        else EXPECT_NEAR(p.freeAhead, c.freeAhead, 0.05f) << c.what;
        EXPECT_NEAR(p.aheadSpeed, c.aheadSpeed, 1e-3f) << c.what;
    }
}

// Here the pull-out is already done and the question is when to return. The route starts 40 m
// behind us so that the passed car still lies along it.
TEST(PassingPlan, BackInTheLaneOnlyOnceThePassedCarsZoneIsClearOfUs) {
    const std::vector<Vec3> straight{{0, 0, -40}, {0, 0, 70}};
    struct Case {
        const char* what;
        std::vector<Vec3> route;
        RoadUser passed;
        float offset;
    };
    // With its half length of 2 m, the car 6 m behind has its front 4 m behind our centre and
    // keeps us out. At 12 m behind the front is 10 m back and the lane is free again.
    const Case cases[] = {
        {"beside it", straight, carAt(0, 0, kNorth, 0, true), 3.5f},
        {"its front zone still reaches us", straight, carAt(0, -6, kNorth, 0, true), 3.5f},
        {"far enough ahead of it", straight, carAt(0, -12, kNorth, 0, true), 0},
        {"the route bends soon: back in regardless", {{0, 0, -40}, {0, 0, 10}, {30, 0, 10}}, carAt(0, -6, kNorth, 0, true), 0},
    };
    for (const Case& c : cases) {
        PassingInput in;
        in.ahead = c.route;
        in.position = {-3.5f, 0, 0};
        // Current and wanted offset agree, so no change of line is under way when the plan is
        // asked.
        in.offset = in.target = 3.5f;
        in.cruise = 16.7f;
        EXPECT_NEAR(planPassing(in, {c.passed}, nullptr).offset, c.offset, 1e-3f) << c.what;
    }
}

// A stand-in for the traffic: the users are the objects given, halted where they stand.
class StandingCars : public TrafficQuery {
public:
    std::vector<GameObject*> cars;
    // Ignores the place and radius asked for and appends to the list. Positions are read at each
    // call, so a car that has been pushed is reported where it now is.
    void usersNear(Vec3, float, std::vector<RoadUser>& out) const override {
        for (GameObject* o : cars) out.push_back(carAt(o->position().x, o->position().z, kNorth, 0, true));
    }
};

class AutopilotPassingTest : public VehicleFixture {};

TEST_F(AutopilotPassingTest, DrivesRoundAHaltedCarAndBackIntoItsLane) {
    // A straight lane up +Z and a car halted in it halfway.
    const std::vector<Vec3> lane{{0, 0, 0}, {0, 0, 160}};
    // The router hands out the same lane whatever the end points. It holds the lane by reference,
    // so the lane must live as long as frames are run.
    roads->setRouter([&](Vec3, Vec3) { return lane; });
    // The box is as wide and long as the road user from carAt, so what the pilot is told matches
    // what it could hit.
    GameObject* halted = addBox("Halted", Vec3(0, 0.9f, 60), Vec3(1.8f, 1.6f, 4.0f));
    auto standing = std::make_shared<StandingCars>();
    standing->cars.push_back(halted);
    roads->setTraffic(standing);
    GameObject* goal = world.createObject("Objective");
    goal->setPosition(lane.back());
    GameObject* obj = spawn("PoliceCar", Vec3(0, 0.2f, 0), Quat(1, 0, 0, 0), true);
    auto* pilot = obj->getComponent<Autopilot>();
    settle();
    pilot->driveTo(goal);
    float closest = 1e9f, widest = 0;
    int n = 0;
    // Gives up after 2400 frames, 40 s of game time.
    while (!pilot->arrived && n++ < 60 * 40) {
        world.frame(input, 1.0f / 60);
        const Vec3 p = obj->position();
        closest = std::min(closest, std::hypot(p.x - 0, p.z - 60));
        widest = std::max(widest, std::fabs(p.x));
    }
    ASSERT_TRUE(pilot->arrived) << "at " << obj->position().x << ", " << obj->position().z;
    EXPECT_GT(closest, 2.5f) << "touched the halted car";
    EXPECT_GT(widest, 2.5f) << "never pulled out";
    // The line beside is at 3.5 m and the next at 7 m, so this limit also fails a pilot that takes
    // the far one.
    EXPECT_LT(widest, 6.0f) << "swung too wide";
    EXPECT_LT(std::fabs(obj->position().x), 1.5f) << "not back in its lane";
}

} // namespace
} // namespace siren
