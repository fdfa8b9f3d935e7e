// Raycasts, sphere overlaps and the layer matrix.
#include <gmock/gmock.h>

#include <cmath>

#include "PhysicsFixture.h"
#include "engine/core/Log.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsLayers.h"

namespace siren::physics_test {
namespace {

// A trigger at z = 5 in front of a wall at z = 10, both on the ray from the origin along +Z.
class RayScene : public PhysicsTest {
protected:
    // Boxes are given by centre and full size, so a depth of 1 puts zone's near face at z = 4.5
    // and wall's at z = 9.5. The distances expected in these tests follow from those two faces.
    GameObject* zone = box("zone", {0, 0, 5}, {4, 4, 1}, Kind::Static, true);
    GameObject* wall = box("wall", {0, 0, 10}, {4, 4, 1}, Kind::Static);
    // The boxes are created as members, before this runs; the step then takes them into the
    // simulation so the test bodies can query at once.
    void SetUp() override { step(); }
};

TEST_F(RayScene, RaycastHitsTriggersUnlessToldNotTo) {
    // The last argument decides whether triggers count. With it on, the nearer zone hides the
    // wall; the same ray with it off goes through to the wall.
    auto withTriggers = physics->raycast({0, 0, 0}, {0, 0, 1}, 100, kAllLayers, true);
    ASSERT_TRUE(withTriggers);
    EXPECT_EQ(withTriggers->object.get(), zone);
    EXPECT_NEAR(withTriggers->distance, 4.5f, 1e-3f);

    auto solidOnly = physics->raycast({0, 0, 0}, {0, 0, 1}, 100, kAllLayers, false);
    ASSERT_TRUE(solidOnly);
    EXPECT_EQ(solidOnly->object.get(), wall);
    EXPECT_EQ(solidOnly->collider, wall->getComponent<BoxCollider>());
    EXPECT_NEAR(solidOnly->point.z, 9.5f, 1e-3f);
    EXPECT_NEAR(solidOnly->normal.z, -1.0f, 1e-4f);
    // The wall is a static box with no Rigidbody, so the hit names a collider and an object but no
    // body.
    EXPECT_EQ(solidOnly->rigidbody, nullptr);

    // The wall's face is at 9.5, half a metre past the limit of 9, and the trigger in front of it
    // is excluded.
    EXPECT_FALSE(physics->raycast({0, 0, 0}, {0, 0, 1}, 9.0f, kAllLayers, false)) << "beyond maxDistance";
    EXPECT_FALSE(physics->raycast({0, 0, 0}, {0, 0, 0})) << "no direction, no hit";
}

TEST_F(RayScene, RaycastHonoursTheLayerMask) {
    wall->getComponent<BoxCollider>()->setLayer(PhysicsLayer::Building);
    zone->getComponent<BoxCollider>()->setLayer(PhysicsLayer::IgnoreRaycast);
    step();
    auto hit = physics->raycast({0, 0, 0}, {0, 0, 1}); // default mask leaves IgnoreRaycast out
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object.get(), wall);
    // Both boxes are ruled out for different reasons: the wall by its cleared Building bit, the
    // zone by the trigger flag, since this mask does not exclude its layer.
    EXPECT_FALSE(physics->raycast({0, 0, 0}, {0, 0, 1}, 100, kAllLayers & ~layerBit(PhysicsLayer::Building), false));
}

TEST_F(RayScene, RaycastAllListsNearestFirstAndSkipsDisabledColliders) {
    auto hits = physics->raycastAll({0, 0, 0}, {0, 0, 1});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].object.get(), zone);
    EXPECT_EQ(hits[1].object.get(), wall);
    // No step follows the disabling here or the destroying below, so the queries must check the
    // collider's present state and not what the last step left in the simulation.
    zone->getComponent<BoxCollider>()->setEnabled(false);
    hits = physics->raycastAll({0, 0, 0}, {0, 0, 1});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].object.get(), wall);
    world.destroy(wall);
    EXPECT_TRUE(physics->raycastAll({0, 0, 0}, {0, 0, 1}).empty()) << "destroyed this frame: already gone for queries";
}

TEST_F(RayScene, OverlapSphereFindsWhatItTouches) {
    using ::testing::ElementsAre;
    // The sphere spans z = 5.3 to 9.7, reaching 0.2 into both boxes, whose inner faces are at 5.5
    // and 9.5. ElementsAre checks the order too, here the order of creation, as both faces are 2
    // from the centre.
    EXPECT_THAT(physics->overlapSphere({0, 0, 7.5f}, 2.2f),
                ElementsAre(zone->getComponent<BoxCollider>(), wall->getComponent<BoxCollider>()));
    EXPECT_THAT(physics->overlapSphere({0, 0, 7.5f}, 2.2f, kAllLayers, false),
                ElementsAre(wall->getComponent<BoxCollider>()));
    // A radius of 1.5 spans only z = 6 to 9 and stops short of both faces.
    EXPECT_TRUE(physics->overlapSphere({0, 0, 7.5f}, 1.5f).empty());
}

TEST_F(PhysicsTest, RaysHitBoxesExactlyHoweverLongAndHoweverTurned) {
    // A land box a kilometre and a half long, as the city's are.
    GameObject* land = box("land", {0, -3, 0}, {1500, 6, 20}, Kind::Static);
    step();
    // The land is centred at y = -3 and 6 high, so its top is y = 0 and a ray from y = 1 travels
    // exactly 1. The tight tolerances must hold even 700 m from the box's centre.
    for (float x : {-700.0f, -123.4f, 0.0f, 650.5f}) {
        auto hit = physics->raycast({x, 1, 3}, {0, -1, 0}, 5);
        ASSERT_TRUE(hit) << x;
        EXPECT_EQ(hit->object.get(), land);
        EXPECT_NEAR(hit->point.y, 0.0f, 1e-5f) << x;
        EXPECT_NEAR(hit->distance, 1.0f, 1e-5f) << x;
        EXPECT_NEAR(hit->normal.y, 1.0f, 1e-6f) << x;
    }
    // A long box turned a quarter round Y: its 4 m side now lies along X.
    GameObject* turned = box("turned", {0, 0.5f, 5}, {2, 1, 4}, Kind::Static);
    turned->setRotation(eulerDegrees({0, 90, 0}));
    step();
    // After the turn the box reaches from x = -2 to 2, so the ray from x = -5 travels 3. Unturned
    // it would reach only to x = -1 and the distance would be 4.
    auto hit = physics->raycast({-5, 0.5f, 5}, {1, 0, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object.get(), turned);
    EXPECT_NEAR(hit->distance, 3.0f, 1e-4f);
    EXPECT_NEAR(hit->normal.x, -1.0f, 1e-4f);
    // From inside a box a ray still finds what lies beyond it.
    auto beyond = physics->raycast({0, 0.5f, 5}, {0, -1, 0}, 5, kAllLayers, false);
    ASSERT_TRUE(beyond);
    EXPECT_EQ(beyond->object.get(), land);
}

TEST_F(PhysicsTest, StaticMeshCarriesABodyAndAnswersRays) {
    GameObject* road = world.createObject("road");
    auto* mesh = road->addComponent<MeshCollider>();
    // Four corners make a 20 by 20 square at y = 0. The index order 0, 2, 1 and 0, 3, 2 gives both
    // triangles a normal pointing up, towards the ball and the ray.
    mesh->setTriangles({{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}}, {0, 2, 1, 0, 3, 2});
    GameObject* ball = world.createObject("ball");
    ball->setPosition({0, 3, 0});
    ball->addComponent<Rigidbody>();
    ball->addComponent<SphereCollider>();
    step(180);
    EXPECT_NEAR(ball->position().y, 0.5f, 0.05f);
    // The ray comes down 2 m to the side on both axes, clear of the resting ball, so the road is
    // what it meets.
    auto hit = physics->raycast({2, 5, 2}, {0, -1, 0}, 10, kAllLayers, false);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object.get(), road);
    EXPECT_NEAR(hit->point.y, 0.0f, 1e-4f);
}

TEST_F(PhysicsTest, BadMeshIndicesAreReportedWithTheObjectAndDropped) {
    GameObject* road = world.createObject("road");
    LogCapture logs;
    // Index 7 is out of range for three vertices, so the second triangle is dropped. The first
    // stays and still answers the ray at (0.2, 0.2), which lies inside it because 0.2 + 0.2 is
    // less than 1.
    road->addComponent<MeshCollider>()->setTriangles({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 2, 1, 0, 7, 1});
    step();
    EXPECT_EQ(logs.count("'road'"), 1);
    EXPECT_TRUE(physics->raycast({0.2f, 1, 0.2f}, {0, -1, 0}, 5));
}

// Two layers that are told not to meet: a body on one falls through a floor on the other.
struct LayerCase {
    const char* name;
    bool collide;
    bool expectResting;
};

class LayerMatrix : public PhysicsTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(LayerMatrix, DecidesWhetherABodyMeetsTheFloor) {
    GameObject* floor = box("floor", {0, -0.5f, 0}, {20, 1, 20}, Kind::Static);
    floor->getComponent<BoxCollider>()->setLayer(PhysicsLayer::Ground);
    GameObject* crate = box("crate", {0, 1, 0}, Vec3(1), Kind::Dynamic);
    crate->getComponent<BoxCollider>()->setLayer(PhysicsLayer::Player);
    listen(crate);
    // The matrix is set before the first step, so the crate never has a contact made under the old
    // rule. The check below asks with the layers swapped, since one setting must serve both
    // orders.
    physics->setLayerCollision(PhysicsLayer::Player, PhysicsLayer::Ground, GetParam().collide);
    EXPECT_EQ(physics->layersCollide(PhysicsLayer::Ground, PhysicsLayer::Player), GetParam().collide) << "symmetric";
    step(90);
    // A resting crate has its centre at 0.5, just over the threshold, while one that met no floor
    // is far below it after 90 steps. Comparing two bools lets one line serve both cases.
    EXPECT_EQ(crate->position().y > 0.4f, GetParam().expectResting);
    EXPECT_EQ(log.size(), GetParam().expectResting ? 1u : 0u);
}

// The lambda turns the case name into the test's suffix, as in
// LayerMatrix.DecidesWhetherABodyMeetsTheFloor/Meet. GoogleTest needs these suffixes to be unique
// and free of spaces.
INSTANTIATE_TEST_SUITE_P(Pairs, LayerMatrix,
                         ::testing::Values(LayerCase{"Meet", true, true}, LayerCase{"Apart", false, false}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(PhysicsTest, LayerMatrixChangedAtRunTimeReachesExistingPairs) {
    GameObject* floor = box("floor", {0, -0.5f, 0}, {20, 1, 20}, Kind::Static);
    floor->getComponent<BoxCollider>()->setLayer(PhysicsLayer::Ground);
    GameObject* crate = box("crate", {0, 0.5f, 0}, Vec3(1), Kind::Dynamic);
    step(30);
    // This proves the crate is resting on the floor before the rule changes, so the fall
    // afterwards can only come from dropping a contact that already existed.
    ASSERT_NEAR(crate->position().y, 0.5f, 0.02f);
    physics->setLayerCollision(PhysicsLayer::Default, PhysicsLayer::Ground, false);
    step(30);
    EXPECT_LT(crate->position().y, 0.0f);
}

TEST(PhysicsLayers, NamesRoundTrip) {
    // Layers without a name are skipped, as an empty name could not lead back to one index.
    for (int32_t l = 0; l < kLayerCount; ++l)
        if (!layerName(l).empty()) {
            EXPECT_EQ(layerFromName(layerName(l)), l);
        }
    EXPECT_EQ(layerFromName("Traffic"), PhysicsLayer::Traffic);
    // Lookup is case-sensitive, and an unknown name gives -1, not a default layer.
    EXPECT_EQ(layerFromName("traffic"), -1);
}

} // namespace
} // namespace siren::physics_test

namespace siren::physics_test {
namespace {

TEST_F(PhysicsTest, ColliderWithANonFiniteCenterIsLeftOutWithOneLineUntilFixed) {
    GameObject* wall = box("wall", {0, 0, 10}, {4, 4, 1}, Kind::Static);
    GameObject* crate = box("crate", {3, 0, 10}, {1, 1, 1}, Kind::Dynamic);
    // Without gravity the crate stays put while its collider is left out of the simulation.
    crate->getComponent<Rigidbody>()->useGravity = false;
    LogCapture logs;
    wall->getComponent<BoxCollider>()->setCenter({std::nanf(""), 0, 0});
    crate->getComponent<BoxCollider>()->setCenter({0, std::nanf(""), 0});
    // Five steps with the bad centres in place must give one line per object, not one per step.
    // The wall has no body and the crate has one, so both kinds of collider are covered.
    step(5);
    EXPECT_EQ(logs.count("'wall': pose or 'center' is not finite"), 1);
    EXPECT_EQ(logs.count("'crate': pose or 'center' is not finite"), 1);
    EXPECT_FALSE(physics->raycast({0, 0, 0}, {0, 0, 1}));
    wall->getComponent<BoxCollider>()->setCenter(Vec3(0));
    step();
    EXPECT_TRUE(physics->raycast({0, 0, 0}, {0, 0, 1}));
}

} // namespace
} // namespace siren::physics_test
