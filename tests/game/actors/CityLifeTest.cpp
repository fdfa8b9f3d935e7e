// Traffic and pedestrians from their real templates, on straight test streets with the real
// physics: stopping for the player, queues, crossings, deadlocks, bumps, jumping aside, pulling
// over for a siren; and the spawners on the real city.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/HeadlessPlatform.h"
#include "game/GameTypes.h"
#include "game/ProcessState.h"
#include "game/actors/Civilian.h"
#include "game/actors/PedestrianSpawner.h"
#include "game/actors/SpawnArea.h"
#include "game/actors/Traffic.h"
#include "game/actors/TrafficPullOver.h"
#include "game/actors/TrafficSpacing.h"
#include "game/actors/TrafficSpawner.h"
#include "game/city/CityBuilder.h"
#include "game/city/CityModel.h"
#include "game/core/GameConstants.h"
#include "packages/paths/PathMover.h"
#include "packages/vehicle/PoliceSiren.h"

namespace siren::test {
namespace {

struct Street : ::testing::Test {
    HeadlessPlatform platform;
    World world;
    PhysicsSystem* physics = nullptr;
    GameObject* player = nullptr;
    PoliceSiren* siren = nullptr;

    void SetUp() override {
        static bool once = [] { registerAllTypes(); return true; }();
        (void)once;
        resetProcessState();
        platform.seedRandom(3);
        world.setPlatform(&platform);
        world.setAssetRoot(SIREN_ASSETS);
        physics = world.addSystem<PhysicsSystem>();
        // A stand-in police car: a dynamic body without gravity and a trigger zone in front, both
        // tagged "Player" as on the real vehicles, under a holder object as in the gameplay scene.
        GameObject* holder = world.createObject("Vehicles");
        holder->setPosition(Vec3(-40, 0, 15));
        player = world.createObject("Player", holder);
        player->setTag(tags::kPlayer);
        auto* rb = player->addComponent<Rigidbody>();
        rb->mass = 1400;
        rb->useGravity = false;
        rb->setFreezeRotation(true);
        auto* body = player->addComponent<BoxCollider>();
        body->size = {1.8f, 1.15f, 4.4f};
        body->center = {0, 0.88f, 0};
        GameObject* zone = world.createObject("Zone", player);
        zone->setTag(tags::kPlayer);
        zone->setLocalPosition({0, 0.88f, 4.7f});
        auto* zc = zone->addComponent<BoxCollider>();
        zc->isTrigger = true;
        zc->size = {2.4f, 1.15f, 5};
        siren = world.createObject("Siren", player)->addComponent<PoliceSiren>();
        park(Vec3(300, 0, 300));
    }
    void park(Vec3 at, float yawDegrees = 0) {
        player->setPositionAndRotation(at, eulerDegrees(Vec3(0, yawDegrees, 0)));
        auto* rb = player->getComponent<Rigidbody>();
        rb->setVelocity(Vec3(0));
    }
    GameObject* car(const char* tmpl, std::vector<Vec3> path, float speed) {
        GameObject* o = world.instantiate(tmpl, path.front(), identityQuat());
        EXPECT_NE(o, nullptr) << tmpl;
        auto* m = o->getComponent<PathMover>();
        m->setPath(std::move(path), false);
        m->speed = speed;
        return o;
    }
    static Traffic& traffic(GameObject* o) { return *o->getComponent<Traffic>(); }
    static bool moving(GameObject* o) { return o->getComponent<PathMover>()->moving(); }
    void frames(int n) {
        for (int k = 0; k < n; ++k) world.frame(InputState{}, 1.0f / 60);
    }
    void runFor(float s) { frames(int(s * 60 + 0.5f)); }
    // Runs and returns the least centre distance seen between two objects.
    float closestWhile(float seconds, GameObject* a, GameObject* b) {
        float least = 1e9f;
        for (int k = 0; k < int(seconds * 60); ++k) {
            frames(1);
            least = std::min(least, spawn::flatDistance(a->position(), b->position()));
        }
        return least;
    }
    size_t named(const char* name) {
        size_t n = 0;
        for (GameObject* r : world.roots()) n += r->name() == name && !r->destroyPending();
        return n;
    }
};

TEST_F(Street, ACarStopsShortOfThePlayerAndDrivesOnFiveSecondsAfterTheWayClears) {
    GameObject* c = car("TrafficCar1", {Vec3(0), Vec3(0, 0, 400)}, 9);
    park(Vec3(0, 0, 40));
    runFor(6);
    ASSERT_TRUE(traffic(c).isStopped);
    float stoppedAt = c->position().z;
    EXPECT_LT(stoppedAt + 2.2f, 40 - 2.2f) << "no contact with the player";
    EXPECT_TRUE(c->getComponent<Rigidbody>()->isKinematic);
    park(Vec3(30, 0, 40)); // the player drives off the lane
    runFor(4.8f);
    EXPECT_TRUE(traffic(c).isStopped);
    EXPECT_NEAR(c->position().z, stoppedAt, 0.05f);
    runFor(0.4f);
    EXPECT_FALSE(traffic(c).isStopped);
    runFor(1);
    EXPECT_GT(c->position().z, stoppedAt + 5);
}

TEST_F(Street, AQueueFormsBehindAHaltedCarAndDrivesOnInTurn) {
    GameObject* a = car("TrafficCar2", {Vec3(0, 0, 30), Vec3(0, 0, 400)}, 7);
    GameObject* b = car("TrafficCar3", {Vec3(0), Vec3(0, 0, 400)}, 11);
    park(Vec3(0, 0, 70));
    float least = closestWhile(10, a, b);
    ASSERT_TRUE(traffic(a).isStopped);
    ASSERT_TRUE(traffic(b).isStopped) << "the faster car waits behind the halted one";
    EXPECT_GT(least, 2.2f + 2.45f + 0.3f) << "the cars never touched";
    park(Vec3(30, 0, 70));
    least = std::min(least, closestWhile(5.3f, a, b));
    EXPECT_FALSE(traffic(a).isStopped);
    EXPECT_TRUE(traffic(b).isStopped) << "the car behind goes only after the one in front";
    least = std::min(least, closestWhile(8, a, b));
    EXPECT_FALSE(traffic(b).isStopped);
    EXPECT_GT(b->position().z, 90);
    EXPECT_GT(least, 2.2f + 2.45f + 0.3f);
}

TEST_F(Street, ACarQueuedBehindACarThatBlowsUpDrivesOnWhenItIsGone) {
    GameObject* a = car("TrafficCar2", {Vec3(0, 0, 30), Vec3(0, 0, 400)}, 7);
    GameObject* b = car("TrafficCar3", {Vec3(0), Vec3(0, 0, 400)}, 11);
    park(Vec3(0, 0, 70));
    runFor(10);
    ASSERT_TRUE(traffic(b).isStopped);
    float queuedAt = b->position().z;
    traffic(a).explodeCar();
    runFor(1.1f); // the car ahead is removed: it has left the zone of the one behind
    EXPECT_TRUE(traffic(b).isStopped);
    runFor(3.1f);
    EXPECT_FALSE(traffic(b).isStopped);
    runFor(1);
    EXPECT_GT(b->position().z, queuedAt + 3);
}

TEST_F(Street, CarsMeetingAtACrossingTakeTurns) {
    GameObject* east = car("TrafficCar1", {Vec3(-60, 0, 0), Vec3(60, 0, 0)}, 10);
    GameObject* north = car("TrafficCar4", {Vec3(0, 0, -60), Vec3(0, 0, 60)}, 10);
    float least = closestWhile(16, east, north);
    EXPECT_GT(least, 3.3f) << "neither drove into the other";
    EXPECT_GT(east->position().x, 20);
    EXPECT_GT(north->position().z, 20);
}

TEST_F(Street, TwoCarsWaitingForEachOtherBreakTheDeadlock) {
    // Head on in one lane (a U-turn gone wrong): each holds for the other, then they creep past.
    GameObject* a = car("TrafficCar1", {Vec3(0), Vec3(0, 0, 200)}, 8);
    GameObject* b = car("TrafficCar5", {Vec3(0, 0, 30), Vec3(0, 0, -200)}, 8);
    runFor(3);
    EXPECT_TRUE(traffic(a).isStopped);
    EXPECT_TRUE(traffic(b).isStopped);
    runFor(10);
    EXPECT_GT(a->position().z, b->position().z + 5);
}

TEST_F(Street, TheSixthBumpBlowsTheCarUpWithFireAndSoundAndLeavesAWreck) {
    GameObject* c = car("TrafficCar1", {Vec3(0), Vec3(0, 0, 400)}, 0);
    frames(2);
    auto bump = [&] {
        park(Vec3(1.7f, 0, 0)); // side by side, just overlapping
        frames(3);
        park(Vec3(8, 0, 0));
        frames(3);
    };
    for (int k = 0; k < 5; ++k) bump();
    EXPECT_EQ(traffic(c).hitCount, 5);
    EXPECT_EQ(named("Explosion"), 0u);
    bump();
    ASSERT_EQ(named("Explosion"), 1u);
    GameObject* fx = nullptr;
    for (GameObject* r : world.roots())
        if (r->name() == "Explosion") fx = r;
    auto* sound = fx->getComponentInChildren<AudioSource>();
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->clip, "explosion");
    EXPECT_TRUE(sound->isPlaying());
    Ref<GameObject> ref = c->ref();
    runFor(1.1f);
    EXPECT_FALSE(ref.alive());
    EXPECT_EQ(named("Wreck"), 1u);
    runFor(2.0f);
    EXPECT_EQ(named("Explosion"), 0u) << "the effect goes after 3 s";
    EXPECT_EQ(named("Wreck"), 1u) << "the wreck stays";
}

struct Walkers : Street {
    GameObject* walker(Vec3 from) {
        GameObject* p = world.instantiate("Pedestrian1", from, identityQuat());
        p->getComponent<PathMover>()->setPath({from, from + Vec3(0, 0, 50)}, true);
        return p;
    }
    void wall(Vec3 at) {
        GameObject* w = world.createObject("Wall");
        w->setPosition(at);
        w->addComponent<BoxCollider>()->size = {0.3f, 3, 6};
    }
};

TEST_F(Walkers, APedestrianJumpsAsideFromTheVehicleAndWalksOnAfterItLeft) {
    GameObject* p = walker(Vec3(0, 0, 5));
    auto* anim = p->getComponent<Animator>();
    frames(1);
    EXPECT_TRUE(anim->getBool("walk"));
    park(Vec3(-5, 0, 5), 90); // pulls up from the west, its zone over the pavement
    runFor(0.8f);
    auto* mover = p->getComponent<PathMover>();
    EXPECT_FALSE(mover->moving());
    EXPECT_NEAR(p->position().x, 1.6f, 0.05f) << "aside, away from the vehicle";
    EXPECT_TRUE(anim->getBool("jump"));
    EXPECT_FALSE(anim->getBool("walk"));
    park(Vec3(-60, 0, 5), 90);
    runFor(1.9f);
    EXPECT_FALSE(mover->moving());
    runFor(0.3f);
    EXPECT_TRUE(mover->moving());
    EXPECT_FALSE(anim->getBool("jump"));
    EXPECT_TRUE(anim->getBool("walk"));
    runFor(2.5f);
    EXPECT_NEAR(p->position().x, 0, 0.05f) << "back on its path";
}

TEST_F(Walkers, APedestrianWithNoFreeSpotStaysWhereItIs) {
    wall(Vec3(1.3f, 1.5f, 5));
    wall(Vec3(-1.3f, 1.5f, 5));
    GameObject* p = walker(Vec3(0, 0, 5));
    frames(2);
    Vec3 before = p->position();
    park(Vec3(0, 0, -1)); // from behind, along the path: its zone reaches the pedestrian
    runFor(0.8f);
    EXPECT_FALSE(p->getComponent<PathMover>()->moving());
    EXPECT_NEAR(p->position().x, before.x, 1e-3f);
    EXPECT_EQ(p->getComponent<Civilian>()->offsetFromPath(), Vec3(0));
}

TEST_F(Street, WithTheSirenOnTheCarAheadInTheLanePullsOverUntilThePlayerHasPassed) {
    GameObject* ahead = car("TrafficCar1", {Vec3(0, 0, 25), Vec3(0, 0, 400)}, 9);
    GameObject* oncoming = car("TrafficCar2", {Vec3(-7, 0, 60), Vec3(-7, 0, -400)}, 9);
    GameObject* behind = car("TrafficCar4", {Vec3(0, 0, -30), Vec3(0, 0, -29.9f)}, 0);
    park(Vec3(0));
    frames(2);
    siren->switchOn();
    runFor(3);
    auto* pull = ahead->getComponent<TrafficPullOver>();
    EXPECT_EQ(pull->state(), TrafficPullOver::State::Waiting);
    EXPECT_TRUE(traffic(ahead).isStopped);
    EXPECT_NEAR(ahead->position().x, 2.5f, 0.05f) << "to the kerb side";
    EXPECT_EQ(oncoming->getComponent<TrafficPullOver>()->state(), TrafficPullOver::State::Driving);
    EXPECT_EQ(behind->getComponent<TrafficPullOver>()->state(), TrafficPullOver::State::Driving);
    Vec3 waitedAt = ahead->position();
    runFor(3);
    EXPECT_NEAR(glm::length(ahead->position() - waitedAt), 0, 0.05f) << "it waits for the player";
    park(Vec3(0, 0, waitedAt.z + 40)); // the player went past and on
    runFor(3);
    EXPECT_FALSE(traffic(ahead).isStopped);
    EXPECT_NEAR(ahead->position().x, 0, 0.01f) << "back in its lane";
    EXPECT_EQ(pull->state(), TrafficPullOver::State::Driving);
    EXPECT_NEAR(ahead->getComponent<PathMover>()->speed, 9, 1e-4f);
}

TEST_F(Street, WithTheSirenOffTrafficKeepsDriving) {
    GameObject* ahead = car("TrafficCar1", {Vec3(0, 0, 25), Vec3(0, 0, 400)}, 9);
    park(Vec3(0));
    runFor(2);
    EXPECT_EQ(ahead->getComponent<TrafficPullOver>()->state(), TrafficPullOver::State::Driving);
    EXPECT_NEAR(ahead->position().x, 0, 1e-3f);
    EXPECT_GT(ahead->position().z, 40);
}

// ---- spawning on the real city ----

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
         "templates/OnePoint.json: object 'OnePoint': field 'PathMover.points': a path needs at least two points"},
        {"Missing", nullptr, "traffic template 'Missing' not used"},
    };
    static bool once = [] { registerAllTypes(); return true; }();
    (void)once;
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
