// The spawners on the real city (filling the streets round the player, culling far behind,
// traffic that keeps apart for a whole minute) and content that cannot be used.
#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

#include "tests/game/GameFixture.h"
#include "tests/game/actors/StreetFixture.h"
#include "engine/render/Camera.h"
#include "game/actors/Sight.h"
#include "packages/vehicle/ChaseCamera.h"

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
    EXPECT_EQ(cars->liveCount(), cars->count);
    EXPECT_GE(people->liveCount(), people->count * 5 / 6);
    auto near = [&](const char* tag, float radius) {
        int n = 0;
        for (GameObject* o : world.findAllWithTag(tag))
            n += spawn::flatDistance(o->position(), player->position()) < radius && o->lifetime() == Lifetime::Ambient;
        return n;
    };
    EXPECT_EQ(near(tags::kVehicle, 340), cars->count);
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
    EXPECT_EQ(cars->liveCount(), cars->count);
    EXPECT_EQ(near(tags::kVehicle, 340), cars->count);
    EXPECT_TRUE(mission->ref().alive());
    EXPECT_LE(world.objectCount(), before + size_t(cars->count + people->count)) << "spawning and culling stay balanced";
}

// Drives the stand-in car along the middle of a street across the west island under the real
// chase camera and counts, four times a second, the people and the cars in its sight (Sight.h: in
// the view of a 16:9 screen, within 140 m, no building in between), as long as the street runs on
// ahead for that far. On the centre line the stand-in is clear of both lanes: no car halts for it.
struct StreetView : LivingCity {
    Camera* camera = nullptr;
    void SetUp() override {
        LivingCity::SetUp();
        GameObject* cam = world.createObject("CarCam");
        camera = cam->addComponent<Camera>();
        camera->fieldOfView = 60;
        cam->addComponent<ChaseCamera>()->setTarget(player);
    }
    int inSight(const char* tag) {
        const SightView view = sight::fromActiveCamera(world);
        int n = 0;
        for (GameObject* o : world.findAllWithTag(tag))
            n += o->lifetime() == Lifetime::Ambient && sight::inSight(world, view, o->position() + Vec3(0, 1, 0));
        return n;
    }
    struct Counts {
        int fewest = 1 << 30;
        double mean = 0;
    };
    // Drives from `from` to `to` on the centre line at `speed`; the counts for each tag.
    std::vector<Counts> drive(Vec3 from, Vec3 to, float speed, const std::vector<const char*>& tagsCounted) {
        const Vec3 dir = glm::normalize(to - from);
        const float yaw = glm::degrees(std::atan2(dir.x, dir.z));
        park(from, yaw);
        camera->gameObject().getComponent<ChaseCamera>()->snap();
        GameObject* life = world.instantiate("CityLife", Vec3(0), identityQuat());
        EXPECT_NE(life, nullptr);
        std::vector<Counts> c(tagsCounted.size());
        int samples = 0;
        const int total = int(glm::length(to - from) / speed * 60);
        for (int k = 0; k < total; ++k) {
            const Vec3 at = from + dir * (speed * float(k) / 60);
            player->setPositionAndRotation(at, eulerDegrees(Vec3(0, yaw, 0)));
            player->getComponent<Rigidbody>()->setVelocity(dir * speed);
            frames(1);
            // Counted from the second second (the camera has swung in behind) while the street
            // still runs on for the whole sight distance ahead.
            if (k < 60 || k % 15 != 0 || glm::length(to - at) < sight::kDistance) continue;
            for (size_t t = 0; t < tagsCounted.size(); ++t) {
                const int n = inSight(tagsCounted[t]);
                c[t].fewest = std::min(c[t].fewest, n);
                c[t].mean += n;
            }
            ++samples;
        }
        for (Counts& one : c) one.mean /= std::max(samples, 1);
        return c;
    }
};

TEST_F(StreetView, AtLeastTenPeopleAndSixCarsAreInSightAllAlongAMainStreet) {
    // An avenue right across the west island (a junction at both ends), driven both ways.
    const CityGrid& grid = city->model()->grid;
    int row = -1;
    for (int r = 0; r < grid.rows && row < 0; ++r)
        if (r > grid.rows / 2 && city->model()->lanes.nodeAt({r, 1}) >= 0 && city->model()->lanes.nodeAt({r, 43}) >= 0) row = r;
    ASSERT_GE(row, 0);
    const Vec3 west = grid.tileCentre(row, 2), east = grid.tileCentre(row, 42);
    for (auto [from, to] : {std::pair{west, east}, std::pair{east, west}}) {
        const auto c = drive(from, to, 14, {tags::kCivilian, tags::kVehicle});
        EXPECT_GE(c[0].fewest, 10) << "people, mean " << c[0].mean;
        EXPECT_GE(c[1].fewest, 6) << "cars, mean " << c[1].mean;
        for (GameObject* r : world.roots())
            if (r->name() == "CityLife" || r->lifetime() == Lifetime::Ambient) world.destroy(r);
        frames(1);
    }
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

TEST(SpotPicker, DrawsSpotsEvenlyByLengthOverAllTheLines) {
    spawn::SpotPicker spots;
    const std::vector<Vec3> shortLine{Vec3(0), Vec3(10, 0, 0)};
    const std::vector<Vec3> bent{Vec3(0, 0, 100), Vec3(0, 0, 110), Vec3(20, 0, 110)}; // 30 m
    const std::vector<Vec3> single{Vec3(5)};                                        // no length: left out
    spots.add(7, shortLine);
    spots.add(8, single);
    spots.add(9, bent);
    ASSERT_FALSE(spots.empty());
    struct Case {
        float u;
        int line;
        size_t segment;
        Vec3 at;
    };
    const Case cases[] = {
        {0.0f, 7, 0, Vec3(0)},           {0.2f, 7, 0, Vec3(8, 0, 0)},       {0.25f, 9, 0, Vec3(0, 0, 100)},
        {0.3f, 9, 0, Vec3(0, 0, 102)},   {0.6f, 9, 1, Vec3(4, 0, 110)},     {1.0f, 9, 1, Vec3(20, 0, 110)},
        {-1.0f, 7, 0, Vec3(0)},          {2.0f, 9, 1, Vec3(20, 0, 110)},
    };
    for (const Case& c : cases) {
        const auto spot = spots.draw(c.u);
        EXPECT_EQ(spot.line, c.line) << c.u;
        EXPECT_EQ(spot.segment, c.segment) << c.u;
        EXPECT_LT(glm::length(spot.at - c.at), 1e-3f) << c.u;
    }
    EXPECT_TRUE(spawn::SpotPicker().empty());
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
