// Traffic cars bumped, halted and queued by the player's vehicle and each other, through direct contact calls.
#include <gtest/gtest.h>

#include "game/actors/Traffic.h"
#include "game/actors/TrafficSpacing.h"
#include "game/core/GameConstants.h"
#include "packages/paths/PathMover.h"
#include "tests/game/actors/ActorsFixture.h"

namespace siren::test {
namespace {

// Calls the cars' collision and trigger handlers by hand and checks the result after a measured
// stretch of simulated time. Each test builds its cars from bare components on a straight path and
// runs one frame before the first handler call. Bumps add up to an explosion, while a trigger
// entry can halt a car and an exit can schedule its restart, so the tests sample just before and
// just after a delay ends. Two tests add TrafficSpacing, and there a halted car gets going without
// any trigger exit.
struct TrafficTest : Actors {
    // Every car starts at the origin, so a test that needs a gap must move the object and also
    // give it a new path.
    Traffic* car(const char* name) {
        GameObject* o = world.createObject(name);
        o->setTag("Vehicle");
        o->addComponent<Rigidbody>();
        o->addComponent<BoxCollider>();
        auto* mover = o->addComponent<PathMover>();
        mover->setPath({Vec3(0), Vec3(0, 0, 500)}, false);
        auto* t = o->addComponent<Traffic>();
        t->explosion.name = "TestExplosion";
        return t;
    }
    bool moving(Traffic* t) { return t->gameObject().getComponent<PathMover>()->moving(); }
    // Counts root objects by the name "Explosion", which is not the name assigned in car().
    size_t explosions() {
        size_t n = 0;
        for (GameObject* r : world.roots()) n += r->name() == "Explosion";
        return n;
    }
};

TEST_F(TrafficTest, TheSixthPlayerBumpBlowsTheCarUpOnce) {
    Traffic* t = car("Car");
    // The car is removed during this test, so its end is checked through this reference; t must
    // not be used after that.
    Ref<GameObject> ref = t->gameObject().ref();
    frames(1);
    for (int k = 0; k < 5; ++k) {
        Collision c = bumpFrom(*player);
        t->onCollisionEnter(c);
    }
    EXPECT_EQ(explosions(), 0u);
    Collision c = bumpFrom(*player);
    t->onCollisionEnter(c);
    t->onCollisionEnter(c); // a later bump is ignored
    frames(1);
    EXPECT_EQ(explosions(), 1u);
    runFor(1.1f);
    EXPECT_FALSE(ref.alive());
    runFor(2.0f);
    EXPECT_EQ(explosions(), 0u); // the effect is gone after 3 s
}

TEST_F(TrafficTest, CarToCarBumpsCountOnlyInLevelSeven) {
    for (int level : {7, 3}) {
        GameConstants::activeLevel = level;
        Traffic* t = car("Car");
        Traffic* other = car("Other");
        frames(1);
        // Four player bumps plus two car bumps make the six that blow a car up. In level 7 all six
        // count; in level 3 the sum stays at four.
        for (int k = 0; k < 4; ++k) {
            Collision c = bumpFrom(*player);
            t->onCollisionEnter(c);
        }
        for (int k = 0; k < 2; ++k) {
            Collision c = bumpFrom(other->gameObject());
            t->onCollisionEnter(c);
        }
        EXPECT_EQ(t->exploded, level == 7) << level;
        // Both cars are destroyed before another frame runs, while t is still valid. The exploded
        // car would otherwise vanish by itself about a second later and leave t dangling.
        world.destroy(&t->gameObject());
        world.destroy(&other->gameObject());
        runFor(3.5f);
    }
}

TEST_F(TrafficTest, HaltsForThePlayerAndDrivesOnFiveSecondsAfterItLeaves) {
    Traffic* t = car("Car");
    frames(1);
    t->onTriggerEnter(*playerBody);
    EXPECT_TRUE(t->isStopped);
    EXPECT_FALSE(moving(t));
    EXPECT_TRUE(t->gameObject().getComponent<Rigidbody>()->isKinematic);
    t->onTriggerExit(*playerBody);
    // The restart is due 5 s after the exit: at 4.9 s the car still stands, at 4.9 + 0.2 = 5.1 s
    // it drives.
    runFor(4.9f);
    EXPECT_TRUE(t->isStopped);
    runFor(0.2f);
    EXPECT_FALSE(t->isStopped);
    EXPECT_TRUE(moving(t));
    EXPECT_FALSE(t->gameObject().getComponent<Rigidbody>()->isKinematic);
}

TEST_F(TrafficTest, ThePlayerComingBackCancelsThePendingRestart) {
    Traffic* t = car("Car");
    frames(1);
    t->onTriggerEnter(*playerBody);
    t->onTriggerExit(*playerBody);
    runFor(2.0f);
    t->onTriggerEnter(*playerBody);
    // The first exit would have restarted the car at 5 s. This wait ends at 2 + 4 = 6 s, so a
    // restart that was not cancelled would show.
    runFor(4.0f);
    EXPECT_TRUE(t->isStopped);
}

TEST_F(TrafficTest, QueuesBehindAHaltedCarOnlyAndFollowsItThreeSecondsLater) {
    Traffic* a = car("A");
    Traffic* b = car("B");
    frames(1);
    auto* aBody = a->gameObject().getComponent<BoxCollider>();
    b->onTriggerEnter(*aBody); // A moving: B keeps going
    EXPECT_FALSE(b->isStopped);
    a->onTriggerEnter(*playerBody);
    b->onTriggerEnter(*aBody);
    EXPECT_TRUE(b->isStopped);
    b->onTriggerExit(*aBody); // A still halted: schedules nothing
    // Longer than the 3 s a follower waits, so a restart wrongly scheduled by the exit above would
    // have fired by now.
    runFor(4.0f);
    EXPECT_TRUE(b->isStopped);
    a->onTriggerExit(*playerBody);
    runFor(5.1f);
    EXPECT_FALSE(a->isStopped);
    // The same exit now finds A driving, and only this one starts B's 3 s delay.
    b->onTriggerExit(*aBody);
    runFor(2.9f);
    EXPECT_TRUE(b->isStopped);
    runFor(0.2f);
    EXPECT_FALSE(b->isStopped);
}

TEST_F(TrafficTest, TwoCarsHaltedForEachOtherByContactBreakTheRingAndDriveOn) {
    Traffic* a = car("A");
    Traffic* b = car("B");
    b->gameObject().setPosition(Vec3(0, 0, -40));
    // B stands 40 behind A on the same line, so its way leads through A and it can only go once A
    // has moved off.
    b->gameObject().getComponent<PathMover>()->setPath({Vec3(0, 0, -40), Vec3(0, 0, 500)}, false);
    for (Traffic* t : {a, b}) t->gameObject().addComponent<TrafficSpacing>();
    frames(1);
    a->onTriggerEnter(*playerBody);
    b->onTriggerEnter(*a->gameObject().getComponent<BoxCollider>());
    a->onTriggerEnter(*b->gameObject().getComponent<BoxCollider>()); // a ring no restart opens
    ASSERT_EQ(a->otherObj.get(), &b->gameObject());
    // No exit is called for either car, so a restart cannot come from the triggers. Both still
    // stand at 5 s, A is free by 7 s and B by 13 s.
    runFor(5);
    EXPECT_TRUE(a->isStopped);
    EXPECT_TRUE(b->isStopped);
    runFor(2);
    EXPECT_FALSE(a->isStopped) << "the older car drives on";
    EXPECT_TRUE(b->isStopped);
    runFor(6);
    EXPECT_FALSE(b->isStopped) << "and the other goes once it has driven off";
}

TEST_F(TrafficTest, ACarHeldForACarThatWasTakenAwayDrivesOn) {
    // Taken away by the spawner without leaving the zone first: no restart was scheduled.
    Traffic* a = car("A");
    Traffic* b = car("B");
    b->gameObject().addComponent<TrafficSpacing>();
    frames(1);
    a->onTriggerEnter(*playerBody);
    b->onTriggerEnter(*a->gameObject().getComponent<BoxCollider>());
    world.destroy(&a->gameObject());
    // B's release must fall between 3.5 s and 4.5 s after A is destroyed.
    runFor(3.5f);
    EXPECT_TRUE(b->isStopped);
    runFor(1);
    EXPECT_FALSE(b->isStopped);
}

TEST_F(TrafficTest, ACarWhoseBlockerIsGoneDrivesOn) {
    Traffic* a = car("A");
    Traffic* b = car("B");
    frames(1);
    a->onTriggerEnter(*playerBody);
    b->onTriggerEnter(*a->gameObject().getComponent<BoxCollider>());
    a->explodeCar();
    runFor(1.2f); // A removed
    // B has no TrafficSpacing here, so the resume is called directly; it must accept a blocker
    // that no longer exists.
    b->resumeMove();
    EXPECT_FALSE(b->isStopped);
}

} // namespace
} // namespace siren::test
