// The spawners on the real city (filling the streets round the player, culling far behind,
// traffic that keeps apart for a whole minute) and content that cannot be used.
#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

#include "tests/game/GameFixture.h"
#include "tests/game/actors/StreetFixture.h"

namespace siren::test {
namespace {

struct LivingCity : Street {
    CityBuilder* city = nullptr;
    void SetUp() override {
        Street::SetUp();
        GameObject* c = world.createObject("City");
        city = c->addComponent<CityBuilder>();
        ASSERT_TRUE(city->built()) << city->loadError;
    }
    Vec3 laneSpot(int lane) { return city->model()->lanes.lanes()[size_t(lane)].pointAt(0); }
};

TEST_F(LivingCity, CarsAndPeopleFillTheStreetsRoundThePlayerAndGoWhenFarBehind) {
    park(laneSpot(0));
    GameObject* life = world.instantiate("CityLife", Vec3(0), identityQuat());
    ASSERT_NE(life, nullptr);
    frames(2);
    auto* cars = life->getComponent<TrafficSpawner>();
    auto* people = life->getComponent<PedestrianSpawner>();
    EXPECT_EQ(cars->usableTemplates(), 6);
    EXPECT_EQ(cars->liveCount(), 20);
    EXPECT_GE(people->liveCount(), 25);
    auto near = [&](const char* tag, float radius) {
        int n = 0;
        for (GameObject* o : world.findAllWithTag(tag))
            n += spawn::flatDistance(o->position(), player->position()) < radius && o->lifetime() == Lifetime::Ambient;
        return n;
    };
    EXPECT_EQ(near(tags::kVehicle, 340), 20);
    // A car a mission placed is never culled.
    GameObject* mission = car("TrafficCar1", {laneSpot(0), laneSpot(0) + Vec3(0, 0, 0.1f)}, 0);
    mission->setLifetime(Lifetime::Mission);
    // Far across the city: the old ones are culled and new ones come round the player.
    Vec3 farSpot = laneSpot(0);
    for (int lane = 0; lane < int(city->model()->lanes.lanes().size()); ++lane)
        if (spawn::flatDistance(laneSpot(lane), laneSpot(0)) > spawn::flatDistance(farSpot, laneSpot(0)))
            farSpot = laneSpot(lane);
    ASSERT_GT(spawn::flatDistance(farSpot, laneSpot(0)), 700);
    park(farSpot);
    size_t before = world.objectCount();
    runFor(30);
    EXPECT_EQ(cars->liveCount(), 20);
    EXPECT_EQ(near(tags::kVehicle, 340), 20);
    EXPECT_TRUE(mission->ref().alive());
    EXPECT_LE(world.objectCount(), before + 20) << "spawning and culling stay balanced";
}

TEST_F(LivingCity, CityTrafficKeepsApartAtJunctionsAndNeverLocksUp) {
    park(Vec3(0, 50, 0)); // above the streets: nobody waits for the player
    ASSERT_NE(world.instantiate("CityLife", Vec3(0), identityQuat()), nullptr);
    float least = 1e9f;
    int longestHold = 0;
    std::map<uint64_t, int> heldFrames;
    for (int k = 0; k < 60 * 60; ++k) {
        frames(1);
        auto cars = world.findAllWithTag(tags::kVehicle);
        for (size_t i = 0; i < cars.size(); ++i) {
            for (size_t j = i + 1; j < cars.size(); ++j)
                least = std::min(least, spawn::flatDistance(cars[i]->position(), cars[j]->position()));
            int& held = heldFrames[cars[i]->serial()];
            held = traffic(cars[i]).isStopped ? held + 1 : 0;
            longestHold = std::max(longestHold, held);
        }
    }
    EXPECT_GT(least, 3.2f) << "two cars ran into each other";
    EXPECT_LT(longestHold, 15 * 60) << "a car waited for good";
}

TEST(SpawnTemplates, ABadTemplateIsNamedAndLeftOut) {
    auto root = std::filesystem::temp_directory_path() / ("siren-spawn-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "templates");
    struct Case {
        const char* name;
        const char* text;
        const char* message; // empty: usable
    };
    const Case cases[] = {
        {"Good", R"({"name":"Good","components":[{"type":"PathMover"},{"type":"Traffic"}]})", ""},
        {"NoMover", R"({"name":"NoMover","components":[{"type":"Traffic"}]})",
         "templates/NoMover.json: object 'NoMover': a traffic template needs a PathMover"},
        {"OnePoint", R"({"name":"OnePoint","components":[{"type":"PathMover","points":[[0,0,0]]},{"type":"Traffic"}]})",
         "templates/OnePoint.json: object 'OnePoint': component 'PathMover': field 'points': a path needs at least two points"},
        {"Missing", nullptr, "traffic template 'Missing' not used"},
    };
    registerTypesOnce();
    World world;
    world.setAssetRoot(root);
    for (const Case& c : cases) {
        if (c.text) std::ofstream(root / "templates" / (std::string(c.name) + ".json")) << c.text;
        LogCapture log;
        bool usable = spawn::templateUsable(world, TemplateRef{c.name}, "traffic", {"PathMover", "Traffic"});
        EXPECT_EQ(usable, std::string(c.message).empty()) << c.name;
        if (*c.message) {
            EXPECT_TRUE(log.contains(c.message)) << c.name << ": " << (log.lines().empty() ? "" : log.lines()[0]);
        }
    }
    std::filesystem::remove_all(root);
}

TEST_F(Street, ASceneCarThatCannotDriveIsNamedAndStaysParked) {
    LogCapture log;
    GameObject* noMover = world.createObject("NoMover");
    noMover->setTag(tags::kVehicle);
    noMover->addComponent<Traffic>();
    GameObject* onePoint = world.createObject("OnePoint");
    onePoint->setTag(tags::kVehicle);
    onePoint->addComponent<PathMover>()->points = {Vec3(5, 0, 5)};
    onePoint->addComponent<Traffic>();
    frames(3);
    EXPECT_TRUE(log.contains("Traffic on 'NoMover': the object has no PathMover"));
    EXPECT_TRUE(log.contains("Traffic on 'OnePoint': field 'PathMover.points' needs at least two points"));
    EXPECT_FALSE(onePoint->getComponent<PathMover>()->moving());
}

} // namespace
} // namespace siren::test
