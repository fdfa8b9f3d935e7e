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

// Two wheels hold themselves up: a bike set off leaning to either side rides itself upright, and
// stays up through the weaving an autopilot does.
TEST_F(MotorbikeTest, ABikeLeaningToEitherSideRightsItself) {
    for (float lean : {12.0f, -12.0f}) {
        SCOPED_TRACE(lean);
        GameObject* obj = spawn("PoliceMotorbike", Vec3(lean * 3, 0.3f, -1400), eulerDegrees(Vec3(0, 0, lean)));
        auto* car = obj->getComponent<VehicleController>();
        settle();
        float lowest = 1;
        seconds(12, [&] {
            const float weave = std::sin(float(world.time().time) * 2.0f) * 0.4f;
            car->setInput({0.8f, 0, weave, 0});
            lowest = std::min(lowest, obj->up().y);
        });
        EXPECT_GT(lowest, 0.9f);
        EXPECT_GT(obj->up().y, 0.99f);
        EXPECT_GT(car->speedKmh(), 60.0f);
        EXPECT_EQ(car->type().field("resets")->get(*car).i, 0);
        world.destroy(obj);
        frames(1);
    }
}

class ChaseCameraTest : public VehicleFixture {
protected:
    Vec3 cam_position() const { return cam->position(); }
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

// A car driving along a wall with the camera swung out towards it: the arm meets the wall at a
// grazing angle, where stopping a little short along the ray still leaves the view's near plane in
// the wall. The camera keeps its own width clear of it.
TEST_F(ChaseCameraTest, KeepsItsViewClearOfAWallItsArmGrazes) {
    addBox("Building", Vec3(-2.5f, 5, 0), Vec3(1, 10, 60)); // its face at x = -2
    frames(1);
    target->setRotation(lookRotation(Vec3(0.35f, 0, 0.94f))); // the camera behind-left, past the face
    chase->setTarget(target);
    frames(2);
    const Vec3 at = cam_position();
    EXPECT_GT(at.x, -2.0f + chase->viewRadius - 1e-3f) << "the near plane reaches into the wall";
    for (Collider* c : physics->overlapSphere(at, chase->viewRadius * 0.95f, kAllLayers, false))
        if (c->gameObject().name() == "Building") ADD_FAILURE() << "touches the wall";
    EXPECT_LT(at.z, -2.0f) << "still behind the car";
}

// The view fits the vehicle: a long, tall body gets a longer, higher arm than a sedan's, and from
// either the road ahead and the guidance arrow over the car are seen from above.
TEST_F(ChaseCameraTest, ALongerTallerVehicleGetsALongerHigherArm) {
    auto armFor = [&](Vec3 body) {
        target->getComponent<BoxCollider>()->setSize(body);
        chase->setTarget(target);
        frames(1);
        return Vec3(-cam_position().z, cam_position().y, 0);
    };
    const Vec3 sedan = armFor(Vec3(1.8f, 1.15f, 4.4f));
    const Vec3 minibus = armFor(Vec3(2.1f, 2.2f, 6.6f));
    EXPECT_NEAR(sedan.x, chase->distance, 0.05f);
    EXPECT_GT(minibus.x - sedan.x, (6.6f - 4.4f) * 0.9f - 0.05f) << "longer by most of the extra length";
    EXPECT_NEAR(minibus.y - sedan.y, (2.2f - 1.15f) * 1.5f, 0.05f);
    // Seen from its camera, the minibus's height stands not much taller in the picture than the sedan's.
    const float sedanLooks = 1.15f / glm::length(Vec2(sedan)), minibusLooks = 2.2f / glm::length(Vec2(minibus));
    EXPECT_LT(minibusLooks / sedanLooks, 1.35f);
    // The guidance arrow rides 2.3 m over a sedan: the camera is well above it and looks down.
    EXPECT_GT(sedan.y - 2.3f, 1.5f);
    EXPECT_LT(cam->forward().y, -0.15f);
}

// A crash: the car stops dead and bounces back. The camera eases after it instead of jolting with
// it, and settles behind the car again.
TEST_F(ChaseCameraTest, EasesBackAfterACollisionInsteadOfJolting) {
    auto crash = [&](float settleFor, float& jolt) {
        GameObject* wall = addBox("Wall", Vec3(40, 1.5f, 45), Vec3(12, 3, 1));
        GameObject* obj = spawn("PoliceCar", Vec3(40, 0.2f, 0)); // clear of the fixture's target
        auto* car = obj->getComponent<VehicleController>();
        chase->settleSeconds = settleFor;
        chase->setTarget(obj);
        settle();
        jolt = 0;
        Vec3 last = cam_position(), lastStep{0};
        bool hit = false;
        int after = 0;
        for (int n = 0; n < 60 * 12 && after < 60; ++n) {
            drive(car, {hit ? 0.0f : 1.0f, 0, 0, 0}, 1.0f / 60);
            const Vec3 step = cam_position() - last;
            if (n > 30) jolt = std::max(jolt, glm::length(step - lastStep)); // the change of the camera's velocity
            last = cam_position();
            lastStep = step;
            hit = hit || car->lastEventSerial() > 0;
            after += hit ? 1 : 0;
        }
        EXPECT_TRUE(hit) << "never reached the wall";
        seconds(settleFor + 1.5f);
        const Vec3 rest = obj->position() - obj->forward() * chase->distance;
        EXPECT_LT(glm::length(Vec3(cam_position().x - rest.x, 0, cam_position().z - rest.z)), 0.3f)
            << "back behind the car";
        world.destroy(obj);
        world.destroy(wall);
        frames(1);
    };
    float rigid = 0, eased = 0;
    crash(0, rigid);
    crash(1.2f, eased);
    SCOPED_TRACE(::testing::Message() << "jolt rigid " << rigid << ", eased " << eased << " m/frame per frame");
    EXPECT_GT(rigid, 0.1f) << "the crash should be a jolt to ease";
    EXPECT_LT(eased, rigid * 0.5f);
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
