// Physics components written in a scene file, as the game's scenes carry them.
#include <gmock/gmock.h>

#include "PhysicsFixture.h"
#include "engine/EngineTypes.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/scene/SceneLoader.h"

namespace siren::physics_test {
namespace {

constexpr const char* kScene = R"({ "objects": [
  { "name": "ground", "position": [0, -0.5, 0],
    "components": [ { "type": "BoxCollider", "size": [50, 1, 50], "layer": 12 } ] },
  { "name": "point", "tag": "FUEL", "position": [0, 1, 8],
    "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [4, 2, 2] } ] },
  { "name": "car", "position": [0, 0.6, 0],
    "components": [ { "type": "Rigidbody", "mass": 900, "angularDrag": 0.5, "freezeRotationX": true },
                    { "type": "BoxCollider", "size": [2, 1, 4], "layer": 8 } ],
    "children": [ { "name": "bumper", "position": [0, 0, 2.2],
                    "components": [ { "type": "CapsuleCollider", "radius": 0.2, "height": 2, "axis": 0,
                                      "layer": 40 } ] } ] }
] })";

TEST_F(PhysicsTest, SceneFileBuildsBodiesAndReportsBadFieldsByObject) {
    // The type names in the text can be turned into components only once the engine's types are
    // registered, so this comes before loading.
    registerEngineTypes();
    std::string err;
    auto data = parseSceneText(kScene, "street.json", "", false, err);
    ASSERT_TRUE(data) << err;
    // Capturing starts before the load, so the bad layer is caught whether it is reported while
    // loading or in a later step.
    LogCapture logs;
    ASSERT_TRUE(world.loadSceneFromData(*data));
    GameObject* car = world.find("car");
    ASSERT_TRUE(car);
    auto* rb = car->getComponent<Rigidbody>();
    ASSERT_TRUE(rb);
    EXPECT_EQ(rb->mass, 900.0f);
    EXPECT_TRUE(rb->freezeRotationX);
    listen(world.find("point"));
    step(30);
    EXPECT_EQ(logs.count("'car/bumper': field 'layer' is 40"), 1);
    EXPECT_NEAR(car->position().y, 0.5f, 0.03f) << "rests on the ground";
    // The bumper is a child of the car without a Rigidbody, so its collider joins the car's body:
    // four colliders, one body.
    EXPECT_EQ(physics->bodyCount(), 1u);
    EXPECT_EQ(physics->colliderCount(), 4u);

    rb->setVelocity({0, 0, 10});
    // The bumper's front is at z = 2.4 and the car's at 2, so they need 4.6 m and 5 m to reach the
    // trigger. Forty steps at 10 m/s cover at most 6.7 m, too little for either to leave again.
    step(40);
    EXPECT_THAT(log, ::testing::ElementsAre("point:enter:bumper", "point:enter:car")) << "the bumper gets there first";
}

} // namespace
} // namespace siren::physics_test
