#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/EngineTypes.h"
#include "engine/core/Log.h"
#include "packages/PackageTypes.h"
#include "tests/packages/vehicle/VehicleFixture.h"

namespace siren {
namespace {

class VehicleDriving : public VehicleFixture {};

struct TopSpeedCase {
    const char* tmpl;
};

class VehicleTopSpeed : public VehicleFixture, public ::testing::WithParamInterface<TopSpeedCase> {};

// Full throttle on the flat: the car gets close to its top speed and no further; then the brake
// stops it within about the distance its braking figure promises.
TEST_P(VehicleTopSpeed, ReachesItsTopSpeedAndBrakesToAStop) {
    GameObject* obj = spawn(GetParam().tmpl, Vec3(0, 0.2f, -1400));
    auto* car = obj->getComponent<VehicleController>();
    settle();
    ASSERT_TRUE(car->hasSpec());
    const float top = car->spec().topSpeedKmh;
    float fastest = 0;
    seconds(30, [&] {
        car->setInput({1, 0, 0, 0});
        fastest = std::max(fastest, car->speedKmh());
    });
    EXPECT_GT(car->speedKmh(), 0.9f * top);
    EXPECT_LT(fastest, 1.03f * top);
    EXPECT_GT(obj->up().y, 0.95f);
    EXPECT_LT(std::fabs(obj->position().x), 3.0f) << "pulls to one side";

    const float v0 = car->forwardSpeed();
    const Vec3 from = obj->position();
    int n = 0;
    while (car->speedKmh() > 1.0f && n++ < 60 * 30) {
        car->setInput({0, 1, 0, 0});
        world.frame(input, 1.0f / 60);
    }
    float dist = glm::length(obj->position() - from);
    float ideal = v0 * v0 / (2 * car->spec().brakeDeceleration);
    EXPECT_LT(dist, ideal * 1.4f) << "ideal " << ideal;
    EXPECT_GT(dist, ideal * 0.8f) << "ideal " << ideal;
}

INSTANTIATE_TEST_SUITE_P(Templates, VehicleTopSpeed,
                         ::testing::Values(TopSpeedCase{"PoliceCar"}, TopSpeedCase{"PoliceJeep"}, TopSpeedCase{"PoliceBus"},
                                           TopSpeedCase{"PoliceCar2"}, TopSpeedCase{"PoliceSportsCar"},
                                           TopSpeedCase{"PoliceMotorbike"}),
                         [](const auto& c) { return std::string(c.param.tmpl); });

TEST_F(VehicleDriving, SteeringTurnsTheWayItIsAsked) {
    for (float dir : {1.0f, -1.0f}) {
        SCOPED_TRACE(dir);
        GameObject* obj = spawn("PoliceCar", Vec3(dir * 30, 0.2f, 0));
        auto* car = obj->getComponent<VehicleController>();
        settle();
        drive(car, {0.6f, 0, 0, 0}, 2);
        drive(car, {0.3f, 0, dir, 0}, 2);
        // +1 is to the right (+X when facing +Z).
        EXPECT_GT(obj->forward().x * dir, 0.5f);
        EXPECT_GT(obj->up().y, 0.9f);
        world.destroy(obj);
        frames(1);
    }
}

TEST_F(VehicleDriving, SteeringLockShrinksWithSpeed) {
    GameObject* obj = spawn("PoliceCar", Vec3(0, 0.2f, -1400));
    auto* car = obj->getComponent<VehicleController>();
    settle();
    drive(car, {0, 0, 1, 0}, 1);
    float slow = car->steerAngle();
    drive(car, {1, 0, 0, 0}, 15);
    drive(car, {1, 0, 1, 0}, 0.5f);
    float fast = car->steerAngle();
    EXPECT_NEAR(slow, glm::radians(car->spec().maxSteerDegrees), 0.02f);
    EXPECT_LT(fast, slow * 0.6f);
}

TEST_F(VehicleDriving, WheelObjectsSpinSteerAndSitOnTheGround) {
    GameObject* obj = spawn("PoliceCar", Vec3(0, 0.2f, 0));
    auto* car = obj->getComponent<VehicleController>();
    settle();
    GameObject* front = obj->child("WheelFL");
    GameObject* rear = obj->child("WheelRL");
    ASSERT_TRUE(front && rear);
    // Resting on the ground: the wheel's bottom touches y = 0.
    EXPECT_NEAR(rear->position().y, car->spec().wheelRadius, 0.03f);
    drive(car, {0.5f, 0, 0, 0}, 1);
    Quat before = rear->localRotation();
    frames(3, [&] { car->setInput({0.5f, 0, 0, 0}); });
    EXPECT_LT(std::fabs(glm::dot(before, rear->localRotation())), 0.9999f) << "rear wheel does not spin";
    drive(car, {0, 0, 1, 0}, 0.5f);
    // A steered wheel's axle turns about the vertical; the rear one's does not.
    Vec3 frontAxle = front->localRotation() * kRight, rearAxle = rear->localRotation() * kRight;
    EXPECT_NEAR(std::fabs(rearAxle.z), 0, 1e-3f);
    EXPECT_GT(std::fabs(frontAxle.z), 0.3f);
}

TEST_F(VehicleDriving, BrakeAtAStandstillReverses) {
    GameObject* obj = spawn("PoliceCar", Vec3(0, 0.2f, 0));
    auto* car = obj->getComponent<VehicleController>();
    settle();
    drive(car, {0, 1, 0, 0}, 4);
    EXPECT_LT(car->forwardSpeed(), -3.0f);
    EXPECT_GT(car->forwardSpeed(), -car->spec().reverseSpeed() * 1.05f);
    EXPECT_LT(obj->position().z, -5.0f);
}

TEST_F(VehicleDriving, NonFiniteInputIsIgnoredWithOneLogLine) {
    GameObject* obj = spawn("PoliceCar", Vec3(0, 0.2f, 0));
    auto* car = obj->getComponent<VehicleController>();
    settle();
    drive(car, {1, 0, 0, 0}, 1);
    LogCapture log;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    drive(car, {nan, 0, inf, 0}, 1);
    EXPECT_EQ(log.count("not a finite number"), 1);
    EXPECT_EQ(car->input().throttle, 1.0f); // the last good throttle stays
    EXPECT_EQ(car->input().steer, 0.0f);
    EXPECT_GT(car->forwardSpeed(), 5.0f);
    Vec3 p = obj->position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    drive(car, {0.5f, 0, 0, 0}, 0.1f);
    drive(car, {0, -inf, 0, 0}, 0.1f);
    EXPECT_EQ(log.count("not a finite number"), 2); // a new run of bad input is reported again
}

TEST_F(VehicleDriving, WheelRaysPassThroughTriggers) {
    // A flat trigger on the road (a mission point) must not lift the car.
    addBox("Zone", Vec3(0, 0.1f, 30), Vec3(8, 0.2f, 20), true);
    GameObject* obj = spawn("PoliceCar", Vec3(0, 0.2f, 0));
    auto* car = obj->getComponent<VehicleController>();
    settle();
    float onRoad = obj->position().y;
    float highest = onRoad;
    seconds(8, [&] {
        car->setInput({0.4f, 0, 0, 0});
        highest = std::max(highest, obj->position().y);
    });
    EXPECT_GT(obj->position().z, 45.0f) << "did not get past the zone";
    EXPECT_LT(highest - onRoad, 0.05f);
}

TEST_F(VehicleDriving, FlippedCarIsPutBackOnTheRoadAfterFourSeconds) {
    auto road = std::make_shared<LineRoad>();
    road->point = Vec3(5, 0, 0);
    road->fixed = false;
    roads->setQuery(road);
    GameObject* obj = spawn("PoliceCar", Vec3(0, 2, 10), eulerDegrees(Vec3(0, 0, 180)));
    auto* car = obj->getComponent<VehicleController>();
    seconds(3.5f);
    EXPECT_LT(obj->up().y, 0) << "should still lie on its roof";
    seconds(1.5f);
    EXPECT_GT(obj->up().y, 0.95f);
    EXPECT_NEAR(obj->position().x, 5, 0.3f);
    EXPECT_NEAR(obj->position().z, 10, 0.5f);
    seconds(2);
    EXPECT_GT(obj->up().y, 0.95f);
    EXPECT_LT(car->speedKmh(), 1.0f);
}

TEST_F(VehicleDriving, ResetActionPutsTheCarOnTheRoadFacingAlongIt) {
    auto road = std::make_shared<LineRoad>();
    road->point = Vec3(20, 0, 40);
    road->heading = Vec3(1, 0, 0);
    roads->setQuery(road);
    GameObject* obj = spawn("PoliceCar", Vec3(0, 0.2f, 0), Quat(1, 0, 0, 0), true);
    settle();
    input.down[size_t(Action::Reset)] = true;
    frames(1);
    input.down[size_t(Action::Reset)] = false;
    seconds(1);
    EXPECT_NEAR(obj->position().x, 20, 0.3f);
    EXPECT_NEAR(obj->position().z, 40, 0.3f);
    EXPECT_GT(obj->forward().x, 0.95f);
}

TEST_F(VehicleDriving, ParkedByAMissionItStaysPut) {
    GameObject* obj = spawn("PoliceCar", Vec3(0, 0.2f, 0));
    auto* car = obj->getComponent<VehicleController>();
    auto* rb = obj->getComponent<Rigidbody>();
    settle();
    drive(car, {1, 0, 0, 0}, 3);
    rb->setKinematic(true);
    Vec3 parked = obj->position();
    drive(car, {1, 0, 0, 0}, 6); // longer than the stuck reset would wait
    EXPECT_LT(glm::length(obj->position() - parked), 0.01f);
    rb->setKinematic(false);
    drive(car, {1, 0, 0, 0}, 2);
    EXPECT_GT(car->forwardSpeed(), 5.0f);
}

TEST_F(VehicleDriving, StuckAgainstAWallGoesBackOnTheRoadAfterFourSeconds) {
    auto road = std::make_shared<LineRoad>();
    road->point = Vec3(0, 0, -20);
    roads->setQuery(road);
    addBox("Wall", Vec3(0, 1.5f, 30), Vec3(10, 3, 1));
    GameObject* obj = spawn("PoliceCar", Vec3(0, 0.2f, 0));
    auto* car = obj->getComponent<VehicleController>();
    const FieldInfo* resets = car->type().field("resets");
    settle();
    int stoppedAt = -1, resetAt = -1;
    for (int f = 0; f < 60 * 15 && resetAt < 0; ++f) {
        car->setInput({1, 0, 0, 0});
        world.frame(input, 1.0f / 60);
        if (stoppedAt < 0 && obj->position().z > 20 && car->speedKmh() < 1.8f) stoppedAt = f;
        if (resets->get(*car).i > 0) resetAt = f;
    }
    ASSERT_GE(stoppedAt, 0) << "never reached the wall";
    ASSERT_GE(resetAt, 0) << "never reset";
    EXPECT_NEAR((resetAt - stoppedAt) / 60.0f, 4.0f, 0.6f);
    EXPECT_NEAR(obj->position().z, -20, 0.5f);
}

TEST_F(VehicleDriving, HandbrakeStopsTheCarAndHoldsIt) {
    GameObject* obj = spawn("PoliceCar", Vec3(0, 0.2f, 0));
    auto* car = obj->getComponent<VehicleController>();
    settle();
    drive(car, {1, 0, 0, 0}, 3);
    float v = car->forwardSpeed();
    EXPECT_GT(v, 12.0f);
    drive(car, {0, 0, 0, 1}, 6);
    EXPECT_LT(car->speedKmh(), 1.0f);
    EXPECT_GT(obj->up().y, 0.95f);
}

TEST(VehicleWithoutPhysics, BadContentAndNoPhysicsNeverCrash) {
    registerEngineTypes();
    registerPackageTypes();
    World world;
    world.makeCurrent();
    world.setAssetRoot(SIREN_ASSETS);
    LogCapture log;
    GameObject* obj = world.instantiate("PoliceCar", Vec3(0), Quat(1, 0, 0, 0));
    ASSERT_NE(obj, nullptr);
    GameObject* other = world.createObject("Broken");
    other->addComponent<Rigidbody>();
    other->addComponent<VehicleController>()->vehicle = "../../etc/passwd";
    for (int i = 0; i < 30; ++i) world.frame(InputState{}, 1.0f / 60);
    EXPECT_TRUE(log.contains("'Broken'")) << "the error names the object";
    EXPECT_TRUE(log.contains("plain name"));
    EXPECT_EQ(obj->position(), Vec3(0));
}

} // namespace
} // namespace siren
