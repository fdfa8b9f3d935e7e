// The city's scene objects: what the gameplay scene gets when it loads the shipped map, and what a
// bad map does.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <fstream>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/physics/PhysicsSystem.h"
#include "game/city/CityBuilder.h"
#include "game/city/CityModel.h"
#include "game/city/TrafficSignals.h"
#include "packages/paths/PathNetwork.h"

#include <unistd.h>

namespace siren {
namespace {

// A world with physics and the shipped assets. The systems and the asset root must be in place
// before makeCity(), which builds the city at once.
struct CityBuilderTest : ::testing::Test {
    World world;
    PhysicsSystem* physics = nullptr;
    void SetUp() override {
        world.makeCurrent();
        physics = world.addSystem<PhysicsSystem>();
        world.setAssetRoot(SIREN_ASSETS);
    }
    CityBuilder* makeCity(const std::string& map = "city/city.map") {
        GameObject* o = world.createObject("City");
        // The object is inactive while the component is added, so the map can be set first.
        // Activating it starts the build, which would otherwise run with the component's default
        // map.
        o->setActive(false);
        auto* b = o->addComponent<CityBuilder>();
        b->map = map;
        o->setActive(true);  // creation step: the city is built now
        world.frame(InputState{}, 1.0f / 60);
        return b;
    }
};

TEST_F(CityBuilderTest, BuildsTheShippedCityInASaneNumberOfObjects) {
    CityBuilder* city = makeCity();
    ASSERT_TRUE(city->built()) << city->loadError;
    // The wide band catches an almost empty city or a runaway number of objects without breaking
    // whenever the map is edited.
    EXPECT_GT(world.objectCount(), 1000u);
    EXPECT_LT(world.objectCount(), 20000u);
    std::vector<GameObject*> water = world.findAllWithTag("water");
    // Each water area of the model has exactly one tagged object, and its collider is a trigger,
    // so it reports contact without holding anything up.
    ASSERT_EQ(water.size(), city->model()->waterAreas.size());
    for (GameObject* w : water) {
        auto* c = w->getComponent<BoxCollider>();
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(c->isTrigger());
    }
}

TEST_F(CityBuilderTest, BuildsTheShippedCityWithSolidGroundAndWaterTriggers) {
    CityBuilder* city = makeCity();
    ASSERT_TRUE(city->built()) << city->loadError;
    EXPECT_LT(world.objectCount(), 20000u);
    EXPECT_GT(physics->colliderCount(), 500u);

    // A road is solid at ground level; a building stops a ray at its roof.
    const CityModel& m = *city->model();
    // A kerb point lies at street level, so a ray from 50 above it, 100 long, must stop on solid
    // ground at height 0.
    glm::vec3 road = m.findLandmark("Police Station")->kerbPoint;
    auto hit = physics->raycast(road + glm::vec3(0, 50, 0), {0, -1, 0}, 100.0f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 0.0f, 1e-3f);
    const BuildingBlock& tall = m.buildings.front();
    // The ray starts 200 above the block's centre. Stopping at size.y shows that the box stands on
    // the ground and reaches from 0 up to its full height.
    hit = physics->raycast(tall.box.centre + glm::vec3(0, 200, 0), {0, -1, 0}, 400.0f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, tall.box.size.y, 1e-3f);

    // Over the river: first the water trigger, tagged "water", below the bank; then the river bed.
    glm::vec3 river = m.waterAreas.front().centre;
    // The hits are taken nearest first: the water surface comes before the bed, which lies
    // groundDepth below street level.
    auto hits = physics->raycastAll(glm::vec3(river.x, 50, river.z), {0, -1, 0}, 100.0f);
    ASSERT_GE(hits.size(), 2u);
    ASSERT_TRUE(hits[0].object);
    EXPECT_TRUE(hits[0].object->compareTag("water"));
    EXPECT_TRUE(hits[0].collider->isTrigger());
    EXPECT_LT(hits[0].point.y, 0.0f);
    EXPECT_FALSE(hits[1].collider->isTrigger());
    EXPECT_NEAR(hits[1].point.y, -m.style.groundDepth, 1e-3f);

    // Bridges carry the road over it.
    glm::vec3 deck = m.bridgeDecks.front().centre;
    // The single ray reports the nearest hit, so it must find the solid deck at height 0 before it
    // gets to the water trigger below.
    hit = physics->raycast(glm::vec3(deck.x, 50, deck.z), {0, -1, 0}, 100.0f);
    ASSERT_TRUE(hit);
    EXPECT_FALSE(hit->collider->isTrigger());
    EXPECT_NEAR(hit->point.y, 0.0f, 1e-3f);
}

TEST_F(CityBuilderTest, LandmarkObjectsStandOnTheirKerbFacingAlongTheLane) {
    CityBuilder* city = makeCity();
    ASSERT_TRUE(city->built());
    for (const Landmark& lm : city->model()->landmarks) {
        GameObject* o = city->landmark(lm.name);
        ASSERT_NE(o, nullptr) << lm.name;
        EXPECT_LT(glm::length(o->position() - lm.kerbPoint), 1e-3f) << lm.name;
        // Both are unit vectors, so a dot product near 1 means that they point the same way.
        EXPECT_NEAR(glm::dot(o->forward(), lm.heading), 1.0f, 1e-4f) << lm.name;
        if (lm.height > 0) {
            // The building stays square to the map whatever way its kerb faces.
            GameObject* b = o->child("Building");
            ASSERT_NE(b, nullptr) << lm.name;
            // A quaternion and its negative are the same rotation, hence the absolute value. The
            // building is a child of the turned landmark object, so its world rotation stays at
            // identity only if its local one undoes the parent's turn.
            EXPECT_NEAR(std::abs(glm::dot(b->rotation(), identityQuat())), 1.0f, 1e-5f) << lm.name;
            EXPECT_LT(glm::length(b->position() - lm.building.centre), 1e-3f) << lm.name;
        }
    }
}

TEST_F(CityBuilderTest, RebuildReplacesTheCity) {
    CityBuilder* city = makeCity();
    size_t objects = world.objectCount();
    size_t colliders = physics->colliderCount();
    // The new city is built while the old objects still exist, so the counts are compared only
    // after a frame has removed them. A leftover object or collider would show up as a higher
    // count.
    ASSERT_TRUE(city->build());
    world.frame(InputState{}, 1.0f / 60);  // the old objects go at the end of the frame
    EXPECT_EQ(world.objectCount(), objects);
    EXPECT_EQ(physics->colliderCount(), colliders);
    EXPECT_NE(city->landmark("City Prison"), nullptr);
}

// Every traffic light shows its junction's cycle with one lit lens in front of the lamp that is
// on; the lenses of one junction never open both streets.
TEST_F(CityBuilderTest, TrafficLightsShowTheirJunctionsCycleWithOneLitLens) {
    CityBuilder* city = makeCity();
    ASSERT_TRUE(city->built()) << city->loadError;
    GameObject* dressing = city->gameObject().child("Dressing");
    ASSERT_NE(dressing, nullptr);
    auto* lenses = dressing->getComponent<SignalLenses>();
    ASSERT_NE(lenses, nullptr);
    // Collected in the model's order. The loop below pairs the n-th light object with the n-th
    // entry, so it relies on the builder creating the lights in that same order.
    std::vector<const StreetProp*> lights;
    for (const StreetProp& p : city->model()->props)
        if (p.model == "traffic_light") lights.push_back(&p);
    ASSERT_EQ(lenses->lights(), lights.size());
    // Ties each lit material to the colour it stands for and the height of its lamp, so a red lens
    // at the green lamp's height fails.
    const std::map<std::string, std::pair<SignalColour, float>> shown = {
        {"signal_red_lit", {SignalColour::Red, SignalLenses::kRedHeight}},
        {"signal_amber_lit", {SignalColour::Amber, SignalLenses::kAmberHeight}},
        {"signal_green_lit", {SignalColour::Green, SignalLenses::kGreenHeight}}};
    for (int step = 0; step < 4; ++step) {
        world.frame(InputState{}, 1.0f / 60);
        // Read after the frame, so the expected colour is worked out for the same moment that the
        // lenses were last updated for.
        const double now = world.time().time;
        size_t n = 0;
        for (const Ref<GameObject>& child : dressing->children()) {
            GameObject* light = child.get();
            // Dressing holds other props as well, and a child reference may be empty.
            if (!light || light->name() != "traffic_light") continue;
            GameObject* lens = light->child("lit lens");
            ASSERT_NE(lens, nullptr);
            auto* mr = lens->getComponent<MeshRenderer>();
            ASSERT_NE(mr, nullptr);
            ASSERT_FALSE(mr->isStatic) << "the lit lens changes: it must not be merged";
            ASSERT_EQ(mr->materials.size(), 1u);
            auto it = shown.find(mr->materials[0]);
            ASSERT_NE(it, shown.end()) << mr->materials[0];
            const StreetProp& p = *lights[n++];
            // The expected colour comes straight from the signal function, using the junction's
            // offset and the street's direction.
            EXPECT_EQ(it->second.first, signalColour(now, p.signalOffset, p.signalAlongZ));
            EXPECT_NEAR(lens->localPosition().y, it->second.second, 1e-4f);
            EXPECT_GT(glm::dot(lens->position() - light->position(), p.forward), 0.1f) << "in front of the lamps";
        }
        // Without this check, lights missing from the scene would go unnoticed, because the loop
        // only looks at those it finds.
        ASSERT_EQ(n, lights.size());
        for (int f = 0; f < 60 * 4; ++f) world.frame(InputState{}, 1.0f / 60); // on through the cycle
    }
}

TEST_F(CityBuilderTest, EveryMaterialItUsesIsInTheMaterialsFile) {
    CityBuilder* city = makeCity();
    ASSERT_TRUE(city->built());
    std::ifstream in(std::string(SIREN_ASSETS) + "/materials.json");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(text.empty());
    std::vector<MeshRenderer*> meshes;
    city->gameObject().getComponentsInChildren(meshes);
    // Keeps the check from passing on an empty list of meshes.
    ASSERT_GT(meshes.size(), 1000u);
    std::set<std::string> names;
    for (MeshRenderer* m : meshes) names.insert(m->materials.begin(), m->materials.end());
    // The quotes are part of the search, so a name that is only the beginning of a longer one does
    // not count as found.
    for (const std::string& n : names) EXPECT_NE(text.find("\"" + n + "\""), std::string::npos) << n;
}

TEST_F(CityBuilderTest, LanePathsFollowTheModel) {
    CityBuilder* city = makeCity();
    auto paths = city->lanePaths();
    ASSERT_NE(paths, nullptr);
    // Each lane of the model becomes one path.
    EXPECT_EQ(paths->pathCount(), static_cast<int>(city->model()->lanes.lanes().size()));
}

// Runs the same fixture on a temporary asset folder, so that a test can supply a faulty map or
// none.
class CityBuilderBadMap : public CityBuilderTest {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        CityBuilderTest::SetUp();
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        dir = std::filesystem::temp_directory_path() / ("siren-city-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "city");
        // Replaces the shipped asset root set by the base SetUp, so it has to come after that
        // call.
        world.setAssetRoot(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(CityBuilderBadMap, BuildsNothingAndNamesTheFault) {
    // The x has no legend entry. It stands on the fifth line of the file, second column, which is
    // where the expected 5:2 comes from.
    std::ofstream(dir / "city" / "city.map") << "[legend]\n# road\n[map]\n###\n#x#\n###\n";
    LogCapture log;
    CityBuilder* city = makeCity();
    EXPECT_FALSE(city->built());
    // Searching backwards from position 0 can only match at the start, so this checks that the
    // message begins with the file and place.
    EXPECT_EQ(city->loadError.rfind("city/city.map:5:2: unknown", 0), 0u) << city->loadError;
    EXPECT_TRUE(log.contains("city/city.map:5:2"));
    // A bad map must leave nothing half built: no child objects and no colliders.
    EXPECT_TRUE(city->gameObject().children().empty());
    EXPECT_EQ(physics->colliderCount(), 0u);
}

TEST_F(CityBuilderBadMap, RefusesAMapOutsideTheAssetFolder) {
    // Covers climbing out directly, an absolute path, climbing out through a subfolder
    // (city/../../x.map ends up one level above the root) and an empty path, which names no file.
    for (const char* path : {"../city.map", "/etc/passwd", "city/../../x.map", ""}) {
        LogCapture log;
        CityBuilder* city = makeCity(path);
        EXPECT_FALSE(city->built()) << path;
        EXPECT_NE(city->loadError.find("not a file under the asset folder"), std::string::npos) << path;
    }
}

TEST_F(CityBuilderBadMap, MissingMapNamesTheFile) {
    LogCapture log;
    CityBuilder* city = makeCity("city/none.map");
    EXPECT_FALSE(city->built());
    // This path is inside the asset folder and only the file is absent, so the error must name the
    // map that was asked for.
    EXPECT_NE(city->loadError.find("city/none.map"), std::string::npos) << city->loadError;
}

} // namespace
} // namespace siren
