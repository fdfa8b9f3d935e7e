// Traffic and pedestrians from their real templates on straight test streets with the real
// physics: stopping for the player, queues, crossings, deadlocks, bumps, jumping aside, pulling
// over for a siren.
#include <cmath>
#include <set>

#include "tests/game/actors/StreetFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/actors/Paintwork.h"
#include "game/actors/TrafficWheels.h"

namespace siren::test {
namespace {

// Checks the six kinds one after the other, for model file, body length, paint and wheel motion,
// and then draws many cars of one kind to see the paint vary.
TEST_F(Street, EachTrafficKindShowsItsOwnModelInOneOfItsColoursAndRollsItsWheels) {
    struct Case {
        const char* tmpl;
        const char* model;
        float length; // of the body collider, metres
    };
    const Case cases[] = {
        {"TrafficCar1", "traffic_hatchback", 3.9f}, {"TrafficCar2", "traffic_sedan", 4.5f},
        {"TrafficCar3", "traffic_taxi", 4.5f},      {"TrafficCar4", "traffic_van", 4.9f},
        {"TrafficCar5", "traffic_truck", 7.2f},     {"TrafficCar6", "traffic_bus", 10.8f},
    };
    float x = 0;
    for (const Case& c : cases) {
        GameObject* o = car(c.tmpl, {Vec3(x, 0, 0), Vec3(x, 0, 300)}, 8);
        // Gives each kind a street of its own, 20 m from the last, so that no car halts for
        // another and spoils the measured roll.
        x += 20;
        frames(1);
        auto* body = o->getComponentInChildren<MeshRenderer>();
        ASSERT_NE(body, nullptr) << c.tmpl;
        EXPECT_EQ(body->model, c.model);
        EXPECT_FALSE(body->modelFileFailed()) << c.tmpl;
        EXPECT_TRUE(body->hasPart("Wheel_FL")) << c.tmpl;
        EXPECT_NEAR(o->getComponentInChildren<BoxCollider>()->size().z, c.length, 1e-3f) << c.tmpl;
        // The paint is one of the kind's colours, on the model's paint material.
        const auto* paint = o->getComponent<Paintwork>();
        // The pointers are checked with ASSERT because the lines below follow them; an EXPECT
        // would go on and crash.
        ASSERT_NE(paint, nullptr) << c.tmpl;
        ASSERT_NE(paint->chosen(), nullptr) << c.tmpl;
        ASSERT_EQ(body->materialTints().size(), 1u) << c.tmpl;
        EXPECT_EQ(body->materialTints()[0].material, "paint");
        EXPECT_EQ(body->materialTints()[0].color, *paint->chosen());
        // A quarter of a second at 8 m/s rolls the wheels 2 m worth (the angle wraps at a turn).
        const float radius = o->getComponent<TrafficWheels>()->radius;
        const float before = o->getComponent<TrafficWheels>()->angle();
        runFor(0.25f);
        const float rolled = o->getComponent<TrafficWheels>()->angle() - before;
        // remainder removes whole turns from the difference. With a radius of 0.4 m, 2 m are 5
        // rad: a wheel going from 4 to 9 reads 2.717 after the wrap, so rolled is -1.283, and
        // -1.283 - 5 is one full turn back, which gives 0. The tolerance equals 0.1 m of road.
        EXPECT_NEAR(std::remainder(rolled - 2.0f / radius, 6.2831853f), 0.0f, 0.1f / radius) << c.tmpl;
    }
    // Many cars of one kind come in more than one colour.
    std::set<std::string> seen;
    for (int k = 0; k < 12; ++k) {
        // These streets run from x = -40 to -150, clear of the cars above at x = 0 to 100.
        GameObject* o = car("TrafficCar2", {Vec3(-40 - 10 * k, 0, 0), Vec3(-40 - 10 * k, 0, 300)}, 8);
        frames(1);
        const Color& c = *o->getComponent<Paintwork>()->chosen();
        // The three channels joined as text serve as the key of the set, so equal colours count
        // once.
        seen.insert(std::to_string(c.r) + std::to_string(c.g) + std::to_string(c.b));
    }
    EXPECT_GE(seen.size(), 3u);
}

// At 9 m/s the car would cover 54 m in six seconds and run through the player at 40 m if it did
// not stop.
TEST_F(Street, ACarStopsShortOfThePlayerAndDrivesOnFiveSecondsAfterTheWayClears) {
    GameObject* c = car("TrafficCar1", {Vec3(0), Vec3(0, 0, 400)}, 9);
    park(Vec3(0, 0, 40));
    runFor(6);
    ASSERT_TRUE(traffic(c).isStopped);
    float stoppedAt = c->position().z;
    // The car must halt before z = 35.6. Its body is 3.9 m long, so the 2.2 m allowed for its
    // front half leaves a little to spare.
    EXPECT_LT(stoppedAt + 2.2f, 40 - 2.2f) << "no contact with the player";
    EXPECT_TRUE(c->getComponent<Rigidbody>()->isKinematic);
    park(Vec3(30, 0, 40)); // the player drives off the lane
    // Counted from the player's leaving, 4.8 s and 5.2 s bracket the five-second wait.
    runFor(4.8f);
    EXPECT_TRUE(traffic(c).isStopped);
    EXPECT_NEAR(c->position().z, stoppedAt, 0.05f);
    runFor(0.4f);
    EXPECT_FALSE(traffic(c).isStopped);
    runFor(1);
    EXPECT_GT(c->position().z, stoppedAt + 5);
}

// The faster car starts 30 m behind and would catch up with the slower one. The least distance is
// carried through all three phases, so a touch while halting, waiting or starting is caught.
TEST_F(Street, AQueueFormsBehindAHaltedCarAndDrivesOnInTurn) {
    GameObject* a = car("TrafficCar2", {Vec3(0, 0, 30), Vec3(0, 0, 400)}, 7);
    GameObject* b = car("TrafficCar3", {Vec3(0), Vec3(0, 0, 400)}, 11);
    park(Vec3(0, 0, 70));
    float least = closestWhile(10, a, b);
    ASSERT_TRUE(traffic(a).isStopped);
    ASSERT_TRUE(traffic(b).isStopped) << "the faster car waits behind the halted one";
    // The limit is 4.95 m. Both bodies are 4.5 m long, so centre to centre they would touch at 4.5
    // m.
    EXPECT_GT(least, 2.2f + 2.45f + 0.3f) << "the cars never touched";
    park(Vec3(30, 0, 70));
    // Long enough for the front car's five seconds but not for the further wait of the one behind
    // it.
    least = std::min(least, closestWhile(5.3f, a, b));
    EXPECT_FALSE(traffic(a).isStopped);
    EXPECT_TRUE(traffic(b).isStopped) << "the car behind goes only after the one in front";
    least = std::min(least, closestWhile(8, a, b));
    EXPECT_FALSE(traffic(b).isStopped);
    // Beyond the spot at z = 70 where the player had stood, so the second car really drove on and
    // did not just creep up.
    EXPECT_GT(b->position().z, 90);
    EXPECT_GT(least, 2.2f + 2.45f + 0.3f);
}

// A car halted for the player 30 m up the street and a faster one queued behind it.
struct Queue : Street {
    GameObject* a = nullptr; // in front
    GameObject* b = nullptr; // behind
    void SetUp() override {
        Street::SetUp();
        a = car("TrafficCar2", {Vec3(0, 0, 30), Vec3(0, 0, 400)}, 7);
        b = car("TrafficCar3", {Vec3(0), Vec3(0, 0, 400)}, 11);
        park(Vec3(0, 0, 70));
        runFor(10);
        // The tests below start from a formed queue. A fatal failure in SetUp keeps gtest from
        // running the test body at all.
        ASSERT_TRUE(traffic(b).isStopped);
    }
};

// The blast removes the front car after about a second, which counts as leaving the zone. The
// three-second wait of the follower starts then, so it still stands at 1.1 s and moves by 4.2 s.
TEST_F(Queue, ACarQueuedBehindACarThatBlowsUpDrivesOnWhenItIsGone) {
    float queuedAt = b->position().z;
    traffic(a).explodeCar();
    runFor(1.1f); // the car ahead is removed: it has left the zone of the one behind
    EXPECT_TRUE(traffic(b).isStopped);
    runFor(3.1f);
    EXPECT_FALSE(traffic(b).isStopped);
    runFor(1);
    EXPECT_GT(b->position().z, queuedAt + 3);
}

TEST_F(Queue, ACarLeftWaitingForACarThatDroveOffDrivesOn) {
    // The car ahead is pushed out of the zone of the one behind while still halted (which
    // schedules no restart), then drives on: the one behind must not wait for good.
    a->setPosition(a->position() + Vec3(0, 0, 12));
    // The player moves up from 70 to 95 as well, so the car that was pushed 12 m forward still has
    // it ahead and stays halted.
    park(Vec3(0, 0, 95));
    runFor(1);
    ASSERT_TRUE(traffic(a).isStopped);
    ASSERT_TRUE(traffic(b).isStopped);
    park(Vec3(30, 0, 95));
    // Covers the front car's five seconds and leaves several more for the one behind to notice
    // that its blocker is under way.
    runFor(12);
    EXPECT_FALSE(traffic(a).isStopped);
    EXPECT_GT(b->position().z, 60) << "it followed the car ahead";
}

// Both start 60 m from the crossing at 10 m/s and would be in the middle together after six
// seconds, so one has to give way. Sixteen seconds leave time for the wait and for both to get 20
// m beyond.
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
    // At the start a was 30 m short of b. Now it is more than 5 m past it, so the two have swapped
    // order along the lane.
    EXPECT_GT(a->position().z, b->position().z + 5);
}

// Here the bumps come from the physics, not from direct calls. The car has speed 0, so it stays
// where the player is put against it.
TEST_F(Street, TheSixthBumpBlowsTheCarUpWithFireAndSoundAndLeavesAWreck) {
    GameObject* c = car("TrafficCar1", {Vec3(0), Vec3(0, 0, 400)}, 0);
    frames(2);
    // One bump is an overlap followed by a clear separation. The contact is reported when it
    // begins, so without moving away the next overlap would be the same contact and not count.
    // Three frames give the physics time to see each change.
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
    // Taken while the car still exists, because c must not be used once the car is removed.
    Ref<GameObject> ref = c->ref();
    runFor(1.1f);
    EXPECT_FALSE(ref.alive());
    EXPECT_EQ(named("Wreck"), 1u);
    // With the 1.1 s above this is just over three seconds since the blast.
    runFor(2.0f);
    EXPECT_EQ(named("Explosion"), 0u) << "the effect goes after 3 s";
    EXPECT_EQ(named("Wreck"), 1u) << "the wreck stays";
}

// Adds pedestrians from their template and walls that can block the spots they would jump to.
struct Walkers : Street {
    GameObject* walker(Vec3 from) {
        // The template brings its own components; the path set next replaces whatever the mover
        // had with a 50 m stretch along z.
        GameObject* p = world.instantiate("Pedestrian1", from, identityQuat());
        p->getComponent<PathMover>()->setPath({from, from + Vec3(0, 0, 50)}, true);
        return p;
    }
    // A slab 0.3 m thick in x, 3 m high and 6 m long in z, so it runs alongside a pedestrian's
    // path. The position is its centre, and y = 1.5 puts its foot on the ground.
    void wall(Vec3 at) {
        GameObject* w = world.createObject("Wall");
        w->setPosition(at);
        w->addComponent<BoxCollider>()->setSize({0.3f, 3, 6});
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
    // The vehicle stands to the west at x = -5, so the sidestep goes the other way, to positive x.
    EXPECT_NEAR(p->position().x, 1.6f, 0.05f) << "aside, away from the vehicle";
    EXPECT_TRUE(anim->getBool("jump"));
    EXPECT_FALSE(anim->getBool("walk"));
    park(Vec3(-60, 0, 5), 90);
    // After the vehicle left, 1.9 s and 2.2 s bracket the two seconds before walking on.
    runFor(1.9f);
    EXPECT_FALSE(mover->moving());
    runFor(0.3f);
    EXPECT_TRUE(mover->moving());
    EXPECT_FALSE(anim->getBool("jump"));
    EXPECT_TRUE(anim->getBool("walk"));
    // Walking resumes before the sideways offset is gone, so the return to x = 0 is given time of
    // its own.
    runFor(2.5f);
    EXPECT_NEAR(p->position().x, 0, 0.05f) << "back on its path";
}

// Each kind walks its own path, 4 m from the next. The swing is read from the part override that
// the animation puts on the left leg.
TEST_F(Walkers, EachPedestrianKindIsItsOwnFigureAndSwingsItsLimbsWhileWalking) {
    const std::pair<const char*, const char*> kinds[] = {
        {"Pedestrian1", "person_average"}, {"Pedestrian2", "person_tall"},
        {"Pedestrian3", "person_short"},   {"Pedestrian4", "person_broad"},
    };
    float x = 0;
    for (auto [tmpl, model] : kinds) {
        GameObject* p = world.instantiate(tmpl, Vec3(x, 0, 5), identityQuat());
        p->getComponent<PathMover>()->setPath({Vec3(x, 0, 5), Vec3(x, 0, 55)}, true);
        x += 4;
        frames(1);
        auto* body = p->getComponent<MeshRenderer>();
        EXPECT_EQ(body->model, model);
        EXPECT_FALSE(body->modelFileFailed()) << tmpl;
        EXPECT_EQ(body->materialTints().size(), 4u) << tmpl << ": skin, hair, shirt and trousers";
        // Over a stride the legs swing both ways, opposite to each other.
        float most = 0, least = 0;
        // Forty frames are two thirds of a second. Both extremes start at 0, so passing 0.2 and
        // -0.2 needs a swing forwards and one backwards.
        for (int k = 0; k < 40; ++k) {
            frames(1);
            for (const PartOverride& o : body->partOverrides())
                if (o.part == "Leg_L") {
                    // The leg swings about the x axis, which is the pitch of the rotation.
                    const float a = glm::pitch(o.rotation);
                    most = std::max(most, a);
                    least = std::min(least, a);
                }
        }
        EXPECT_GT(most, 0.2f) << tmpl;
        EXPECT_LT(least, -0.2f) << tmpl;
    }
    // Standing still: the legs hang straight.
    GameObject* p = walker(Vec3(-10, 0, 5));
    p->getComponent<PathMover>()->stop();
    // Stopping the mover ends the movement; the walk flag is cleared separately so that the swing
    // ends too.
    p->getComponent<Animator>()->setBool("walk", false);
    frames(2);
    for (const PartOverride& o : p->getComponent<MeshRenderer>()->partOverrides())
        if (o.part == "Leg_L") {
            EXPECT_NEAR(glm::pitch(o.rotation), 0.0f, 1e-4f);
        }
}

TEST_F(Walkers, APedestrianWithNoFreeSpotStaysWhereItIs) {
    // The wall covers x from 1.15 to 1.45, and its twin mirrors it. A jump of 1.6 m to either
    // side, as in the test without walls, would have to pass through one of them.
    wall(Vec3(1.3f, 1.5f, 5));
    wall(Vec3(-1.3f, 1.5f, 5));
    GameObject* p = walker(Vec3(0, 0, 5));
    frames(2);
    Vec3 before = p->position();
    park(Vec3(0, 0, -1)); // from behind, along the path: its zone reaches the pedestrian
    runFor(0.8f);
    EXPECT_FALSE(p->getComponent<PathMover>()->moving());
    EXPECT_NEAR(p->position().x, before.x, 1e-3f);
    // Compared exactly: a jump that was refused must leave no offset at all, not a small one.
    EXPECT_EQ(p->getComponent<Civilian>()->offsetFromPath(), Vec3(0));
}

// Places one car for each case: ahead in the player's lane, oncoming 7 m to the side, and behind.
// The first alone may react to the siren.
TEST_F(Street, WithTheSirenOnTheCarAheadInTheLanePullsOverUntilThePlayerHasPassed) {
    GameObject* ahead = car("TrafficCar1", {Vec3(0, 0, 25), Vec3(0, 0, 400)}, 9);
    GameObject* oncoming = car("TrafficCar2", {Vec3(-7, 0, 60), Vec3(-7, 0, -400)}, 9);
    // Speed 0 and a path of 0.1 m keep this car in place; the two points still give it a heading
    // along the lane.
    GameObject* behind = car("TrafficCar4", {Vec3(0, 0, -30), Vec3(0, 0, -29.9f)}, 0);
    park(Vec3(0));
    frames(2);
    siren->switchOn();
    runFor(3);
    // The state is read again after the player has passed. The pointer stays valid because the car
    // is not removed in this test.
    auto* pull = ahead->getComponent<TrafficPullOver>();
    EXPECT_EQ(pull->state(), TrafficPullOver::State::Waiting);
    EXPECT_TRUE(traffic(ahead).isStopped);
    EXPECT_NEAR(ahead->position().x, 2.5f, 0.05f) << "to the kerb side";
    EXPECT_EQ(oncoming->getComponent<TrafficPullOver>()->state(), TrafficPullOver::State::Driving);
    EXPECT_EQ(behind->getComponent<TrafficPullOver>()->state(), TrafficPullOver::State::Driving);
    Vec3 waitedAt = ahead->position();
    runFor(3);
    // Three more seconds with the player standing behind it: waiting ends when the player has gone
    // by, not after a fixed time.
    EXPECT_NEAR(glm::length(ahead->position() - waitedAt), 0, 0.05f) << "it waits for the player";
    park(Vec3(0, 0, waitedAt.z + 40)); // the player went past and on
    runFor(3);
    EXPECT_FALSE(traffic(ahead).isStopped);
    EXPECT_NEAR(ahead->position().x, 0, 0.01f) << "back in its lane";
    EXPECT_EQ(pull->state(), TrafficPullOver::State::Driving);
    // Pulling over may change the mover's speed on the way, so the original 9 m/s has to be
    // restored at the end.
    EXPECT_NEAR(ahead->getComponent<PathMover>()->speed, 9, 1e-4f);
}

// The counterpart of the test above, with the same car and the same place for the player. At 9 m/s
// the car goes from z = 25 to about 43 in two seconds, so passing 40 means it did not slow down
// noticeably.
TEST_F(Street, WithTheSirenOffTrafficKeepsDriving) {
    GameObject* ahead = car("TrafficCar1", {Vec3(0, 0, 25), Vec3(0, 0, 400)}, 9);
    park(Vec3(0));
    runFor(2);
    EXPECT_EQ(ahead->getComponent<TrafficPullOver>()->state(), TrafficPullOver::State::Driving);
    EXPECT_NEAR(ahead->position().x, 0, 1e-3f);
    EXPECT_GT(ahead->position().z, 40);
}

} // namespace
} // namespace siren::test
