// Pedestrians and passengers reacting to the player's vehicle, through direct contact calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/ui/Text.h"
#include "game/actors/Civilian.h"
#include "game/core/GameConstants.h"
#include "game/gameplay/DialogScript.h"
#include "game/gameplay/GamePlayManager.h"
#include "packages/paths/PathMover.h"
#include "tests/game/actors/ActorsFixture.h"

namespace siren::test {
namespace {

// Stages a vehicle, a dialog box and a passenger or pedestrian, then calls the Civilian contact
// handlers directly, so no test waits for physics to produce a contact. Results are read from the
// mover, the animator, the dialog text and the static GameConstants, which the handlers share with
// the rest of the game. Each fixture test runs a frame before its first handler call. For a
// passenger the order matters: trigger entry picks them up, and only a later collision boards
// them.
struct CivilianTest : Actors {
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
        // Starts hidden, so that finding it active later proves the pick-up switched it on.
        arrowObj->setActive(false);
        gpm->arrow = {arrowObj->ref()};
    }
    // The tag chooses the kind of person. Only "civilian" gets a PathMover, with a path 100 units
    // along +z; a passenger has none, so any walking it does comes from elsewhere.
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

// Timeline: enter at 0 s, leave at 0.5, enter again at 1.0, leave at 2.5. The checks at 4.4 s
// (still standing) and 4.6 s (walking) bracket two seconds after the last exit, so re-entry must
// cancel the wait begun by the first exit.
TEST_F(CivilianTest, APedestrianWalksOnTwoSecondsAfterTheVehicleLastLeft) {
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

TEST_F(CivilianTest, APassengerStopsTheVehicleWalksToItAndBoardsOnce) {
    GameConstants::activeMode = 1;
    GameConstants::activeLevel = 4;
    Civilian* p = person("passenger", Vec3(14, 0, 0));
    GameObject* dest = world.createObject("Destination");
    dest->setActive(false);
    p->passengerDest = dest->ref();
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
    // The vehicle is held by making its body kinematic; the hold must have ended within 0.6 s, or
    // the player could not drive on.
    runFor(0.6f);
    EXPECT_FALSE(rb->isKinematic);
    Vec3 before = p->gameObject().position();
    frames(30);
    // Both lengths are distances from the world origin, not from the vehicle itself.
    EXPECT_LT(glm::length(p->gameObject().position()), glm::length(before)); // walks toward the vehicle
    // Frames still run at time scale 0, so the walk has to depend on scaled time; exact equality
    // catches even a tiny step.
    world.setTimeScale(0);
    Vec3 paused = p->gameObject().position();
    frames(30);
    EXPECT_EQ(p->gameObject().position(), paused);
    world.setTimeScale(1);
    Collision c = bumpFrom(*player);
    p->onCollisionEnter(c);
    // The repeated contact must change nothing more: the passenger number stays 2 and the second
    // objective stays uncleared.
    p->onCollisionEnter(c);
    EXPECT_EQ(GameConstants::activePassenger, 2);
    EXPECT_EQ(objText->text, "Drop the Passenger at the Hilly Flats");
    EXPECT_TRUE(GameConstants::firstObjectiveCleared);
    EXPECT_FALSE(GameConstants::secondObjectiveCleared);
}

// The same trigger entry that starts a walk from x = 14 in the boarding test must not move a
// passenger at x = 20.
TEST_F(CivilianTest, FarFromTheVehicleAPassengerStandsStill) {
    Civilian* p = person("passenger", Vec3(20, 0, 0));
    frames(1);
    p->onTriggerEnter(*playerBody);
    Vec3 at = p->gameObject().position();
    frames(30);
    EXPECT_EQ(p->gameObject().position(), at);
}

TEST(DropOffTexts, SuccessivePickUpsNameSuccessiveDestinations) {
    GameConstants::resetToInitial();
    std::vector<std::string> seen;
    // Each call advances a position kept between calls. Level 7 has four texts, and the fifth call
    // repeats the last instead of running past the end.
    for (int k = 0; k < 5; ++k) seen.push_back(Civilian::dropOffText(7));
    EXPECT_EQ(seen, (std::vector<std::string>{"Drop the Passenger at The Hospital Within Time",
                                              "Drop the Passenger at Dual Towers Within Time!",
                                              "Drop the Passenger at The Central Park Within Time!",
                                              "Drop the Passenger at Town Center!", "Drop the Passenger at Town Center!"}));
    // Resetting rewinds that position, so level 5 starts from its own first text.
    GameConstants::resetToInitial();
    EXPECT_STREQ(Civilian::dropOffText(5), "Drop the Passenger at the President Square!");
    EXPECT_STREQ(Civilian::dropOffText(5), "Drop the Passenger at the Hospital");
    // A level without texts yields a null pointer, not an empty string, so callers must check
    // before using it.
    EXPECT_EQ(Civilian::dropOffText(9), nullptr);
    GameConstants::resetToInitial();
}

// Boarding works straight after the trigger entry, with no walk between. Here the passenger object
// is deactivated and the first objective stays uncleared, unlike in mode 1.
TEST_F(CivilianTest, ModeTwoAnnouncesTheFreeDestination) {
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

} // namespace
} // namespace siren::test
