// Traffic cars and people reacting to the player's vehicle, driven by direct contact calls.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "game/GameTypes.h"
#include "game/ProcessState.h"
#include "game/actors/Civilian.h"
#include "game/actors/LoadPassenger.h"
#include "game/actors/StraightTraffic.h"
#include "game/actors/Traffic.h"
#include "game/core/GameConstants.h"
#include "game/gameplay/DialogScript.h"
#include "game/gameplay/GamePlayManager.h"
#include "packages/paths/PathMover.h"

namespace siren::test {
namespace {

// A small world with one player vehicle. Tests call the contact methods of cars and people
// themselves with playerBody or a Collision from bumpFrom, then advance the world in fixed frames
// to let the timers run. gtest builds a new fixture for each test, so the world is never shared.
struct Actors : ::testing::Test {
    World world;
    GameObject* player = nullptr;
    BoxCollider* playerBody = nullptr;
    void SetUp() override {
        // A function-local static is initialised once per program, so the types are registered at
        // the first test and not again for later ones.
        static bool once = [] { registerAllTypes(); return true; }();
        (void)once;
        // Mode, level, passenger and objective flags are static and outlive the world, so what one
        // test sets would otherwise leak into the next.
        resetProcessState();
        world.setAssetRoot(SIREN_TEST_DATA);
        player = world.createObject("Player");
        player->setTag("Player");
        player->addComponent<Rigidbody>();
        playerBody = player->addComponent<BoxCollider>();
    }
    void frames(int n) {
        for (int k = 0; k < n; ++k) world.frame(InputState{}, 1.0f / 60);
    }
    // Rounds to the nearest whole frame: 4.9 s is 294 frames, and the added half keeps a float
    // product just below 294 from being cut to 293.
    void runFor(float s) { frames(int(s * 60 + 0.5f)); }
    // Builds the contact as the object that was hit would see it: o is the other party. The
    // remaining fields keep their defaults.
    Collision bumpFrom(GameObject& o) {
        Collision c;
        c.gameObject = o.ref();
        c.collider = o.getComponent<Collider>();
        c.rigidbody = o.getComponent<Rigidbody>();
        return c;
    }
};

// Adds cars built by hand to the player's world. Delays are tested in pairs of runs, one ending
// just before the moment and one just after it.
struct TrafficTest : Actors {
    Traffic* car(const char* name) {
        GameObject* o = world.createObject(name);
        o->setTag("Vehicle");
        o->addComponent<Rigidbody>();
        o->addComponent<BoxCollider>();
        auto* mover = o->addComponent<PathMover>();
        // The path is 500 m long so that a car does not reach its end during a test.
        mover->setPath({Vec3(0), Vec3(0, 0, 500)}, false);
        auto* t = o->addComponent<Traffic>();
        t->explosion.name = "TestExplosion";
        return t;
    }
    bool moving(Traffic* t) { return t->gameObject().getComponent<PathMover>()->moving(); }
    // Adds a bool per root object, so it counts the roots named Explosion. The name asked for in
    // car() is TestExplosion, which is not what is counted.
    size_t explosions() {
        size_t n = 0;
        for (GameObject* r : world.roots()) n += r->name() == "Explosion";
        return n;
    }
};

// Five bumps must leave the car whole and the sixth sets it off. The seventh is sent in the same
// frame, before the car is removed, and must not add a second explosion.
TEST_F(TrafficTest, TheSixthPlayerBumpBlowsTheCarUpOnce) {
    Traffic* t = car("Car");
    // The car is destroyed during the test, after which t dangles; the Ref can still be asked
    // whether its object lives.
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
    // The car is still allowed to exist for about a second after the blast. Together with the 2 s
    // below this comes to 3.1 s, just past the life of the effect.
    runFor(1.1f);
    EXPECT_FALSE(ref.alive());
    runFor(2.0f);
    EXPECT_EQ(explosions(), 0u); // the effect is gone after 3 s
}

// Four player bumps and two car bumps make six. In level 7 all of them count and the car explodes;
// in level 3 the car bumps are ignored, the count stays at four and it does not.
TEST_F(TrafficTest, CarToCarBumpsCountOnlyInLevelSeven) {
    for (int level : {7, 3}) {
        GameConstants::activeLevel = level;
        Traffic* t = car("Car");
        Traffic* other = car("Other");
        frames(1);
        for (int k = 0; k < 4; ++k) {
            Collision c = bumpFrom(*player);
            t->onCollisionEnter(c);
        }
        for (int k = 0; k < 2; ++k) {
            Collision c = bumpFrom(other->gameObject());
            t->onCollisionEnter(c);
        }
        EXPECT_EQ(t->exploded, level == 7) << level;
        world.destroy(&t->gameObject());
        world.destroy(&other->gameObject());
        // Lets a level 7 explosion, which lasts 3 s, die out before the next level is tried in the
        // same world.
        runFor(3.5f);
    }
}

// While halted the car's body is kinematic, and it has to become dynamic again on restart. The
// checks at 4.9 s and 5.1 s after the exit bracket the five-second delay.
TEST_F(TrafficTest, HaltsForThePlayerAndDrivesOnFiveSecondsAfterItLeaves) {
    Traffic* t = car("Car");
    frames(1);
    t->onTriggerEnter(*playerBody);
    EXPECT_TRUE(t->isStopped);
    EXPECT_FALSE(moving(t));
    EXPECT_TRUE(t->gameObject().getComponent<Rigidbody>()->isKinematic);
    t->onTriggerExit(*playerBody);
    runFor(4.9f);
    EXPECT_TRUE(t->isStopped);
    runFor(0.2f);
    EXPECT_FALSE(t->isStopped);
    EXPECT_TRUE(moving(t));
    EXPECT_FALSE(t->gameObject().getComponent<Rigidbody>()->isKinematic);
}

// The exit would restart the car at 5 s. The player is back at 2 s and the check falls at 6 s, so
// a restart that was not cancelled would show.
TEST_F(TrafficTest, ThePlayerComingBackCancelsThePendingRestart) {
    Traffic* t = car("Car");
    frames(1);
    t->onTriggerEnter(*playerBody);
    t->onTriggerExit(*playerBody);
    runFor(2.0f);
    t->onTriggerEnter(*playerBody);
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
    // Longer than the three-second delay of a follower, so a restart scheduled by that exit would
    // already have happened.
    runFor(4.0f);
    EXPECT_TRUE(b->isStopped);
    a->onTriggerExit(*playerBody);
    // A needs five seconds after its own exit. B still stands, as nothing has told it to go.
    runFor(5.1f);
    EXPECT_FALSE(a->isStopped);
    // The same exit as before now finds A moving, and that is what starts B's three seconds; 2.9 s
    // and 3.1 s bracket them.
    b->onTriggerExit(*aBody);
    runFor(2.9f);
    EXPECT_TRUE(b->isStopped);
    runFor(0.2f);
    EXPECT_FALSE(b->isStopped);
}

// A is removed while B still remembers it as the car it waits for. No exit contact is sent, so
// resumeMove is called by hand and has to cope with a blocker that no longer exists.
TEST_F(TrafficTest, ACarWhoseBlockerIsGoneDrivesOn) {
    Traffic* a = car("A");
    Traffic* b = car("B");
    frames(1);
    a->onTriggerEnter(*playerBody);
    b->onTriggerEnter(*a->gameObject().getComponent<BoxCollider>());
    a->explodeCar();
    runFor(1.2f); // A removed
    b->resumeMove();
    EXPECT_FALSE(b->isStopped);
}

// The car starts with 25 degrees of pitch and -30 of roll. Both must be zero after two frames, and
// the forward vector must lie flat, which holds for any heading.
TEST_F(TrafficTest, StraightTrafficKeepsTheHeadingAndDropsTilt) {
    GameObject* o = world.createObject("Car");
    o->addComponent<StraightTraffic>();
    o->setLocalRotation(eulerDegrees(Vec3(25, 40, -30)));
    frames(2);
    Vec3 e = toEulerDegrees(o->localRotation());
    EXPECT_NEAR(e.x, 0, 1e-3);
    EXPECT_NEAR(e.z, 0, 1e-3);
    Vec3 f = o->forward();
    EXPECT_NEAR(f.y, 0, 1e-4);
}

// Adds what a pick-up touches: the play manager, the dialog with its text box, and the guiding
// arrow. Actors::SetUp runs first because it creates the player that the manager refers to.
struct PeopleTest : Actors {
    GamePlayManager* gpm = nullptr;
    Text* objText = nullptr;
    GameObject* arrowObj = nullptr;
    void SetUp() override {
        Actors::SetUp();
        GameObject* g = world.createObject("GamePlay");
        gpm = g->addComponent<GamePlayManager>();
        auto* dialog = g->addComponent<DialogScript>();
        GameObject* box = world.createObject("ObjBox");
        objText = box->addComponent<Text>();
        dialog->objText = Ref<Text>(objText);
        dialog->objBox = box->ref();
        gpm->dialogScript = Ref<DialogScript>(dialog);
        gpm->player = player->ref();
        arrowObj = world.createObject("Arrow");
        // Starts hidden so that a test can see the pick-up switch it on.
        arrowObj->setActive(false);
        gpm->arrow = {arrowObj->ref()};
    }
    // The tag decides the role and also names the object. A civilian gets a path to walk along; a
    // passenger gets none, since it stands until picked up and then heads for the vehicle.
    Civilian* person(const char* tag, Vec3 at) {
        GameObject* o = world.createObject(tag);
        o->setTag(tag);
        o->setPosition(at);
        o->addComponent<Animator>();
        if (std::string(tag) == "civilian") {
            auto* mover = o->addComponent<PathMover>();
            mover->setPath({at, at + Vec3(0, 0, 100)}, true);
        }
        auto* c = o->addComponent<Civilian>();
        c->gpm = Ref<GamePlayManager>(gpm);
        return c;
    }
};

// The vehicle enters at 0 s, leaves at 0.5 s, returns at 1 s and leaves for good at 2.5 s. The
// return has to cancel the pending walk; after the last exit the checks at 1.9 s and 2.1 s bracket
// the two seconds.
TEST_F(PeopleTest, APedestrianWalksOnTwoSecondsAfterTheVehicleLastLeft) {
    Civilian* c = person("civilian", Vec3(10, 0, 0));
    frames(1);
    auto* mover = c->gameObject().getComponent<PathMover>();
    auto* anim = c->gameObject().getComponent<Animator>();
    c->onTriggerEnter(*playerBody);
    EXPECT_FALSE(mover->moving());
    EXPECT_TRUE(anim->getBool("jump"));
    runFor(0.5f);
    c->onTriggerExit(*playerBody);
    runFor(0.5f);
    c->onTriggerEnter(*playerBody);
    runFor(1.5f); // 2 s after the first entry: still in the zone, still standing
    EXPECT_FALSE(mover->moving());
    c->onTriggerExit(*playerBody);
    runFor(1.9f);
    EXPECT_FALSE(mover->moving());
    runFor(0.2f);
    EXPECT_TRUE(mover->moving());
    EXPECT_FALSE(anim->getBool("jump"));
}

// Follows one pick-up in order: a bump before the trigger does nothing, the trigger holds the
// vehicle and shows arrow and destination, the passenger walks over, and the bump then boards it.
TEST_F(PeopleTest, APassengerStopsTheVehicleWalksToItAndBoardsOnce) {
    GameConstants::activeMode = 1;
    GameConstants::activeLevel = 4;
    Civilian* p = person("passenger", Vec3(14, 0, 0));
    GameObject* dest = world.createObject("Destination");
    dest->setActive(false);
    p->passengerDest = dest->ref();
    // The number is what boarding must copy to activePassenger; it differs from the initial 0, so
    // the copy can be seen.
    p->passengerNum = 2;
    frames(1);
    Collision early = bumpFrom(*player);
    p->onCollisionEnter(early); // not picked up yet: nothing
    EXPECT_EQ(GameConstants::activePassenger, 0);
    p->onTriggerEnter(*playerBody);
    auto* rb = player->getComponent<Rigidbody>();
    EXPECT_TRUE(rb->isKinematic);
    EXPECT_TRUE(arrowObj->activeSelf());
    EXPECT_TRUE(dest->activeSelf());
    // The vehicle is held by making its body kinematic, and it must be free again within 0.6 s so
    // that the player keeps control.
    runFor(0.6f);
    EXPECT_FALSE(rb->isKinematic);
    Vec3 before = p->gameObject().position();
    frames(30);
    EXPECT_LT(glm::length(p->gameObject().position()), glm::length(before)); // walks toward the vehicle
    // With time stopped, frames still run but the passenger must not move at all, hence the exact
    // comparison. The scale goes back to 1 before boarding.
    world.setTimeScale(0);
    Vec3 paused = p->gameObject().position();
    frames(30);
    EXPECT_EQ(p->gameObject().position(), paused);
    world.setTimeScale(1);
    Collision c = bumpFrom(*player);
    p->onCollisionEnter(c);
    // The second bump must change nothing: the passenger boards once and the second objective
    // stays open.
    p->onCollisionEnter(c);
    EXPECT_EQ(GameConstants::activePassenger, 2);
    EXPECT_EQ(objText->text, "Drop the Passenger at the Hilly Flats");
    EXPECT_TRUE(GameConstants::firstObjectiveCleared);
    EXPECT_FALSE(GameConstants::secondObjectiveCleared);
}

// From 14 m a passenger walks, from 20 m it does not, so the limit lies in between. The trigger
// itself is delivered in both cases.
TEST_F(PeopleTest, FarFromTheVehicleAPassengerStandsStill) {
    Civilian* p = person("passenger", Vec3(20, 0, 0));
    frames(1);
    p->onTriggerEnter(*playerBody);
    Vec3 at = p->gameObject().position();
    frames(30);
    EXPECT_EQ(p->gameObject().position(), at);
}

// dropOffText moves on through a level's texts with every call, and its position is static. Level
// 7 has four calls' worth of change at most: from the fourth on the text repeats. This is a plain
// TEST without the fixture's reset, so it resets before, between and after.
TEST(DropOffTexts, SuccessivePickUpsNameSuccessiveDestinations) {
    GameConstants::resetToInitial();
    std::vector<std::string> seen;
    for (int k = 0; k < 5; ++k) seen.push_back(Civilian::dropOffText(7));
    EXPECT_EQ(seen, (std::vector<std::string>{"Drop the Passenger at The Hospital Within Time",
                                              "Drop the Passenger at Dual Towers Within Time!",
                                              "Drop the Passenger at The Central Park Within Time!",
                                              "Drop the Passenger at Town Center!", "Drop the Passenger at Town Center!"}));
    GameConstants::resetToInitial();
    // Level 5 begins at its first text because of the reset above. The results are C strings, so
    // STREQ compares the characters; a level without texts gives a null pointer.
    EXPECT_STREQ(Civilian::dropOffText(5), "Drop the Passenger at the President Square!");
    EXPECT_STREQ(Civilian::dropOffText(5), "Drop the Passenger at the Hospital");
    EXPECT_EQ(Civilian::dropOffText(9), nullptr);
    GameConstants::resetToInitial();
}

// In mode 2 the text does not depend on a level, the passenger is hidden on boarding, and the
// first objective is not marked as cleared by it.
TEST_F(PeopleTest, ModeTwoAnnouncesTheFreeDestination) {
    GameConstants::activeMode = 2;
    Civilian* p = person("passenger", Vec3(5, 0, 0));
    frames(1);
    p->onTriggerEnter(*playerBody);
    Collision c = bumpFrom(*player);
    p->onCollisionEnter(c);
    EXPECT_EQ(objText->text, "Drop the Passenger at the Destination!");
    EXPECT_FALSE(p->gameObject().activeSelf());
    EXPECT_FALSE(GameConstants::firstObjectiveCleared);
}

// The choice is made when the object is switched on, so it starts inactive: the component is added
// and its list filled before the first activation. Passenger 1 to 3 shows model 0 to 2, 0 shows
// none, and 5, past the list, falls back to the first model.
TEST_F(Actors, LoadPassengerShowsThePickedUpModel) {
    GameObject* o = world.createObject("CutScene");
    o->setActive(false);
    std::vector<GameObject*> models;
    for (int k = 0; k < 3; ++k) models.push_back(world.createObject("M" + std::to_string(k), o));
    auto* lp = o->addComponent<LoadPassenger>();
    for (auto* m : models) lp->passenger.push_back(m->ref());
    struct Case {
        int passenger;
        std::vector<bool> shown;
    };
    for (const Case& c : {Case{0, {false, false, false}}, Case{1, {true, false, false}}, Case{3, {false, false, true}},
                          Case{5, {true, false, false}}}) {
        GameConstants::activePassenger = c.passenger;
        o->setActive(true);
        // Hidden models are checked too: going from passenger 1 to 3 has to switch M0 off again.
        // No frame runs in between, so the change must come with the activation itself.
        for (int k = 0; k < 3; ++k) EXPECT_EQ(models[k]->activeSelf(), c.shown[k]) << c.passenger << " " << k;
        // Switching off makes the next case a new activation.
        o->setActive(false);
    }
}

} // namespace
} // namespace siren::test
