// The raycast car's wheel rays and its hold on the body.
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/RaycastVehicle.h"

namespace siren::physics_test {
namespace {

// One wheel hung above the road from the top of a car whose own body lies between the wheel's
// attachment point and the road; a puddle trigger and a pedestrian lie on the road under it too.
class WheelScene : public PhysicsTest {
protected:
    GameObject* road = box("road", {0, -0.5f, 0}, {20, 1, 20}, Kind::Static);
    GameObject* puddle = box("puddle", {0, 0.5f, 0}, {4, 0.2f, 4}, Kind::Static, true);
    GameObject* walker = box("walker", {0, 0.9f, 0}, {0.6f, 0.2f, 0.6f}, Kind::Static);
    GameObject* car = box("car", {0, 1.5f, 0}, {2, 0.4f, 4}, Kind::Kinematic);
    RaycastVehicle vehicle;

    void SetUp() override {
        walker->getComponent<BoxCollider>()->setLayer(PhysicsLayer::Pedestrian);
        step(); // the car joins the simulation
        ASSERT_TRUE(vehicle.attach(world, [this](float dt) { vehicle.updateWheels(dt); },
                                   kAllLayers & ~layerBit(PhysicsLayer::Pedestrian)));
        RaycastVehicle::Wheel w;
        w.connection = {0, 0.5f, 0}; // world y = 2
        w.restLength = 1.8f;
        w.radius = 0.3f;
        ASSERT_TRUE(vehicle.build(*rigidbody(), RaycastVehicle::Tuning{}, {w}));
    }
    Rigidbody* rigidbody() { return car->getComponent<Rigidbody>(); }
};

TEST_F(WheelScene, WheelRaysPassThroughTriggersTheirOwnBodyAndMaskedLayers) {
    step();
    RaycastVehicle::WheelState w = vehicle.wheel(0);
    EXPECT_TRUE(w.inContact);
    EXPECT_EQ(w.ground, road->getComponent<BoxCollider>());
    EXPECT_NEAR(w.suspensionLength, 2.0f - 0.3f, 1e-3f) << "the ray reached the road's top at y = 0";
    EXPECT_NEAR(w.hardPoint.y, 2.0f, 1e-4f);

    walker->getComponent<BoxCollider>()->setLayer(PhysicsLayer::Default);
    step();
    w = vehicle.wheel(0);
    EXPECT_EQ(w.ground, walker->getComponent<BoxCollider>()) << "the same box on a layer the rays see";
    EXPECT_NEAR(w.suspensionLength, 2.0f - 1.0f - 0.3f, 1e-3f);
}

TEST_F(WheelScene, ChassisIsTheBodyAsSimulatedAndABodyEnabledAgainNeedsANewBuild) {
    RaycastVehicle::Chassis c = vehicle.chassis();
    EXPECT_NEAR(c.position.y, 1.5f, 1e-5f);
    EXPECT_NEAR(c.forward.z, 1.0f, 1e-6f);
    EXPECT_FALSE(c.dynamic) << "kinematic";
    EXPECT_TRUE(vehicle.builtOn(*rigidbody()));

    rigidbody()->setEnabled(false);
    step();
    EXPECT_FALSE(vehicle.builtOn(*rigidbody()));
    rigidbody()->setEnabled(true);
    step();
    EXPECT_TRUE(rigidbody()->simulated());
    EXPECT_FALSE(vehicle.builtOn(*rigidbody())) << "a new simulated body";
    vehicle.detach();
    EXPECT_FALSE(vehicle.attached());
    EXPECT_FALSE(vehicle.builtOn(*rigidbody()));
}

} // namespace
} // namespace siren::physics_test
