#include <gtest/gtest.h>

#include "engine/platform/SettingsService.h"
#include "engine/render/Camera.h"
#include "packages/vehicle/ChaseCamera.h"
#include "packages/vehicle/MotorbikeController.h"
#include "tests/packages/vehicle/VehicleFixture.h"

namespace siren {
namespace {

class MotorbikeTest : public VehicleFixture {};

TEST_F(MotorbikeTest, CrashThrowsTheRiderOffAndTheBikeStandsUpOnTheRoadThreeSecondsLater) {
    auto road = std::make_shared<LineRoad>();
    road->point = Vec3(12, 0, 30);
    road->heading = Vec3(1, 0, 0);
    roads->setQuery(road);
    GameObject* obj = spawn("PoliceMotorbike", Vec3(0, 0.2f, 0));
    auto* car = obj->getComponent<VehicleController>();
    auto* bike = obj->getComponent<MotorbikeController>();
    auto* rb = obj->getComponent<Rigidbody>();
    GameObject* rider = bike->rider.get();
    ASSERT_NE(rider, nullptr);
    const Vec3 saddle = rider->localPosition();
    settle();
    drive(car, {0.7f, 0, 0, 0}, 3);
    EXPECT_GT(car->forwardSpeed(), 8.0f);
    EXPECT_GT(obj->up().y, 0.95f) << "two wheels stay up on their own";

    bike->crash = true; // as a crash obstacle sets it
    seconds(1.0f, [&] { car->setInput({1, 0, 0, 0}); });
    Vec3 fell = obj->position();
    EXPECT_TRUE(rb->isKinematic);
    EXPECT_LT(rider->up().y, 0.5f) << "rider tipped over";
    EXPECT_LT(rider->localPosition().y, saddle.y - 0.3f) << "rider on the ground";
    seconds(1.8f);
    EXPECT_TRUE(bike->crash);
    EXPECT_LT(glm::length(obj->position() - fell), 0.01f) << "the bike lies still";
    seconds(0.4f);
    EXPECT_FALSE(bike->crash);
    EXPECT_FALSE(rb->isKinematic);
    EXPECT_NEAR(obj->position().x, 12, 0.3f);
    EXPECT_NEAR(obj->position().z, 30, 0.3f);
    EXPECT_GT(std::fabs(obj->forward().x), 0.98f) << "faces along the road";
    EXPECT_NEAR(glm::length(rider->localPosition() - saddle), 0, 1e-4f);
    EXPECT_GT(rider->up().y, 0.99f);
    drive(car, {0.7f, 0, 0, 0}, 2);
    EXPECT_GT(car->forwardSpeed(), 5.0f) << "rides on";
    EXPECT_GT(obj->up().y, 0.95f);
}

class ChaseCameraTest : public VehicleFixture {
protected:
    GameObject* cam = nullptr;
    ChaseCamera* chase = nullptr;
    GameObject* target = nullptr;
    void SetUp() override {
        VehicleFixture::SetUp();
        cam = world.createObject("CarCam");
        cam->addComponent<Camera>();
        chase = cam->addComponent<ChaseCamera>();
        target = world.createObject("Target");
        target->addComponent<BoxCollider>()->setCenter(Vec3(0, 1, 0)); // its own collider never blocks the view
    }
};

TEST_F(ChaseCameraTest, FollowsBehindAndAboveAndSwingsRoundSmoothly) {
    frames(2);
    EXPECT_EQ(cam->position(), Vec3(0)) << "no target: stays put";
    chase->setTarget(target);
    frames(2);
    EXPECT_NEAR(cam->position().z, -chase->distance, 0.05f);
    EXPECT_NEAR(cam->position().y, chase->pivotHeight + chase->height, 0.05f);
    EXPECT_GT(glm::dot(cam->forward(), kForward), 0.9f);
    // The target turns to face +X: the camera swings round behind it, not at once.
    target->setRotation(eulerDegrees(Vec3(0, 90, 0)));
    frames(2);
    EXPECT_GT(cam->position().x, -chase->distance * 0.8f);
    seconds(2);
    EXPECT_NEAR(cam->position().x, -chase->distance, 0.1f);
    EXPECT_NEAR(cam->position().z, 0, 0.1f);
}

// With reduce camera motion the swing round behind a turning car is gentler: after the same quarter
// second it has come a shorter way round, and it still gets there.
TEST_F(ChaseCameraTest, ReduceCameraMotionSwingsRoundMoreGently) {
    MemorySettings settings;
    world.addSystem<SettingsAccess>(&settings);
    chase->setTarget(target);
    float swungBy[2] = {};
    for (const bool calm : {false, true}) {
        AccessibilitySettings a;
        a.reduceCameraMotion = calm;
        settings.setAccessibility(a);
        target->setRotation(identityQuat());
        frames(1);
        chase->snap();
        frames(1);
        ASSERT_NEAR(cam->position().x, 0, 0.05f);
        target->setRotation(eulerDegrees(Vec3(0, 90, 0)));
        seconds(0.25f);
        swungBy[calm] = -cam->position().x / chase->distance; // 1 once right behind the car
        seconds(4);
        EXPECT_NEAR(cam->position().x, -chase->distance, 0.1f) << (calm ? "calm" : "usual");
    }
    EXPECT_GT(swungBy[0], 0.3f);
    EXPECT_LT(swungBy[1], swungBy[0] * 0.8f) << "usual " << swungBy[0] << ", calm " << swungBy[1];
}

TEST_F(ChaseCameraTest, LooksBackWhileTheActionIsHeld) {
    chase->setTarget(target);
    frames(2);
    input.down[size_t(Action::LookBack)] = true;
    frames(1);
    EXPECT_NEAR(cam->position().z, chase->distance, 0.05f);
    EXPECT_LT(glm::dot(cam->forward(), kForward), -0.9f);
    input.down[size_t(Action::LookBack)] = false;
    frames(1);
    EXPECT_NEAR(cam->position().z, -chase->distance, 0.05f);
}

TEST_F(ChaseCameraTest, ArmShortensInFrontOfAWallAndGrowsBackWhenItIsGone) {
    GameObject* wall = addBox("Building", Vec3(0, 5, -4), Vec3(20, 10, 1));
    frames(1); // the bridge sees the wall at the next fixed step
    chase->setTarget(target);
    frames(2);
    EXPECT_GT(cam->position().z, -3.5f) << "camera inside the building";
    EXPECT_GT(chase->armLength(), chase->minArm - 1e-3f);
    wall->setActive(false);
    frames(1);
    EXPECT_LT(cam->position().z, -3.4f + 0.5f) << "grows back gradually";
    seconds(4);
    EXPECT_NEAR(cam->position().z, -chase->distance, 0.1f);
}

TEST_F(ChaseCameraTest, AnInactiveTargetSetBeforeItShowsIsFollowedOnceActive) {
    target->setActive(false);
    chase->setTarget(target); // the level setup points the camera first, then activates the car
    frames(2);
    EXPECT_EQ(cam->position(), Vec3(0));
    target->setPosition(Vec3(50, 0, 0));
    target->setActive(true);
    frames(1);
    EXPECT_NEAR(cam->position().x, 50, 0.05f) << "jumps to the new target rather than gliding";
}

} // namespace
} // namespace siren
