// Mission trigger points, the checkpoint tracker and the player-vehicle contacts, on a hand-built
// gameplay controller.
#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/game/GameFixture.h"
#include "game/ProcessState.h"
#include "game/actors/LookAtTargetController.h"
#include "game/actors/MyLookAt.h"
#include "game/core/GameConstants.h"
#include "game/gameplay/Car.h"
#include "game/gameplay/DestinationPoint.h"
#include "game/gameplay/DialogScript.h"
#include "game/gameplay/DoneSceneFadeInOut.h"
#include "game/gameplay/GamePlayManager.h"
#include "game/gameplay/LevelTables.h"
#include "game/gameplay/Player.h"
#include "game/gameplay/Timer.h"

namespace siren::test {
namespace {

// Drives the mission logic without a scene file: the fixture wires a controller, dialog, timer,
// vehicle, panels and arrows by hand, then switches the controller on. Tests add tagged points and
// call onTriggerEnter themselves, so no physical overlap is needed, and then step the world at 60
// frames a second to look at what is shown just before and just after a delay ends. Points act
// through the controller, while Car and Player are added to the vehicle by the tests that need
// them. GameConstants outlives a test, so SetUp resets the process state before building anything.
struct Mission : ::testing::Test {
    World world;
    HeadlessPlatform platform;
    // The process id keeps test processes running side by side from sharing one file. TearDown
    // deletes it, so money saved by one test does not reach the next.
    PreferenceStore prefs{std::filesystem::temp_directory_path() / ("siren-mission-test-prefs-" + std::to_string(::getpid()) + ".json")};
    GamePlayManager* gpm = nullptr;
    GameObject *hud, *controls, *vehicle, *completePanel, *failPanel;
    BoxCollider* vehicleCollider = nullptr;
    Timer* timer = nullptr;
    Text* objText = nullptr;
    GameObject *arrow, *marker;

    void SetUp() override {
        registerTypesOnce();
        resetProcessState();
        ASSERT_TRUE(LevelTables::loadCurrent(SIREN_ASSETS)); // the timer's limit
        world.setAssetRoot(SIREN_TEST_DATA);
        world.setPlatform(&platform);
        world.setPrefs(&prefs);
        GameObject* g = world.createObject("GamePlay");
        // Kept inactive while its components are added and their references filled in. It goes
        // active at the end of SetUp, once the whole set is wired and the active level is chosen.
        g->setActive(false);
        gpm = g->addComponent<GamePlayManager>();
        auto* dialog = g->addComponent<DialogScript>();
        hud = world.createObject("HUD");
        controls = world.createObject("Controls");
        completePanel = world.createObject("Complete");
        // Both result panels start hidden, so finding one active later shows that the run ended
        // that way.
        completePanel->setActive(false);
        failPanel = world.createObject("Fail");
        failPanel->setActive(false);
        GameObject* box = world.createObject("ObjBox");
        objText = box->addComponent<Text>();
        dialog->objText = Ref<Text>(objText);
        dialog->objBox = box->ref();
        dialog->gpm = Ref<GamePlayManager>(gpm);
        GameObject* fade = world.createObject("Fade");
        fade->setActive(false);
        fade->addComponent<Image>();
        auto* f = fade->addComponent<DoneSceneFadeInOut>();
        f->image = fade->ref();
        GameObject* timerObj = world.createObject("Timer");
        timer = timerObj->addComponent<Timer>();
        timer->gpm = Ref<GamePlayManager>(gpm);
        vehicle = world.createObject("Vehicle");
        vehicle->setTag("Player");
        vehicle->addComponent<Rigidbody>();
        vehicleCollider = vehicle->addComponent<BoxCollider>();
        arrow = world.createObject("Arrow");
        arrow->addComponent<LookAtTargetController>();
        marker = world.createObject("Marker");
        marker->addComponent<MyLookAt>();
        gpm->mainCanvas = hud->ref();
        gpm->carControls = controls->ref();
        gpm->player = vehicle->ref();
        gpm->levelCompletePanel = completePanel->ref();
        gpm->levelFailPanel = failPanel->ref();
        gpm->fadeImg = Ref<DoneSceneFadeInOut>(f);
        gpm->time = Ref<Timer>(timer);
        gpm->dialogScript = Ref<DialogScript>(dialog);
        gpm->arrow = {arrow->ref()};
        gpm->arrow2 = {marker->ref()};
        // Must be set before the controller goes active. It is a story level, so the shipped
        // tables hold a limit for it.
        GameConstants::activeLevel = 3;
        g->setActive(true);
        // Gives the freshly activated components one frame before a test touches them.
        frames(1);
    }
    void TearDown() override { std::filesystem::remove(prefs.path()); }
    void frames(int n) {
        for (int k = 0; k < n; ++k) world.frame(InputState{}, 1.0f / 60);
    }
    // The added half rounds to the nearest frame instead of cutting down: 2.05 s gives 123.5, so
    // 123 frames. Waits are rounded one by one, and a delay is best bracketed with a margin of
    // several frames, as the tests do.
    void runFor(float s) { frames(int(s * 60 + 0.5f)); }
    // Tag and trigger collider are in place before the DestinationPoint is added, and one frame
    // then runs, so on return an aiming point has already turned the arrows. That frame also moves
    // game time on by 1/60 s.
    DestinationPoint* point(const char* tag, const char* name = "Point") {
        GameObject* o = world.createObject(name);
        o->setTag(tag);
        auto* c = o->addComponent<BoxCollider>();
        c->setTrigger(true);
        auto* p = o->addComponent<DestinationPoint>();
        frames(1);
        return p;
    }
    GameObject* target(const char*) { return arrow->getComponent<LookAtTargetController>()->Target.get(); }
};

// The waits add up from the first contact: the cut scene is on by 2.05 s, the complete panel is
// still hidden at 6.95 s and is shown by 7.15 s. The second contact comes before any frame has
// run, so it must be turned away at once, not after the cut scene starts.
TEST_F(Mission, EndPointPlaysItsCutSceneAndCompletesOnceEvenWhenEnteredTwice) {
    DestinationPoint* p = point("end");
    GameObject* cut = world.createObject("CutScene");
    cut->setActive(false);
    p->nextScene = cut->ref();
    p->onTriggerEnter(*vehicleCollider);
    p->onTriggerEnter(*vehicleCollider); // a second collider of the vehicle
    EXPECT_TRUE(timer->stop);            // a reached goal cannot fail on time any more
    runFor(2.05f);
    EXPECT_TRUE(cut->activeSelf());
    EXPECT_FALSE(hud->activeSelf());
    EXPECT_FALSE(controls->activeSelf());
    EXPECT_FALSE(vehicle->activeSelf());
    runFor(4.9f);
    EXPECT_FALSE(completePanel->activeSelf());
    runFor(0.2f);
    EXPECT_TRUE(completePanel->activeSelf());
    // A reward paid for both contacts would leave more than 400, as the store began without any
    // currency.
    EXPECT_EQ(prefs.getInt("currency", 0), 400); // paid once
}

// The box is opened just before the contact, so it is still up when the delayed cut scene begins.
// The HUD is checked as well because closing the box must not leave it showing over the scene.
TEST_F(Mission, AnOpenObjectiveBoxClosesBeforeTheCutScene) {
    DestinationPoint* p = point("next");
    GameObject* cut = world.createObject("CutScene");
    cut->setActive(false);
    p->nextScene = cut->ref();
    gpm->dialogScript.get()->showDialogBox("Drop the Passenger at the Plaza Within Time!");
    p->onTriggerEnter(*vehicleCollider);
    runFor(2.05f);
    EXPECT_TRUE(cut->activeSelf());
    EXPECT_FALSE(world.find("ObjBox")->activeSelf()) << "the box would stay over the cut scene";
    EXPECT_FALSE(hud->activeSelf());
}

// The freeze is checked with no frame in between, so it belongs to the contact itself, while
// completion falls between 3.9 and 4.1 s. No cut scene is set, and the controls stay on.
TEST_F(Mission, FuelPointFreezesTheVehicleAndCompletesAtFourSeconds) {
    DestinationPoint* p = point("FUEL");
    p->onTriggerEnter(*vehicleCollider);
    EXPECT_TRUE(vehicle->getComponent<Rigidbody>()->isKinematic);
    runFor(3.9f);
    EXPECT_FALSE(completePanel->activeSelf());
    runFor(0.2f);
    EXPECT_TRUE(completePanel->activeSelf());
    EXPECT_TRUE(controls->activeSelf());
}

// The vehicle returns between 7.9 and 8.1 s after the contact, together with the next destination,
// and the cut scene is off by then. The destination is built inactive, so its being active at the
// end is the doing of the point.
TEST_F(Mission, NextPointBringsTheVehicleBackWithTheNextDestination) {
    DestinationPoint* p = point("next");
    GameObject* cut = world.createObject("CutScene");
    cut->setActive(false);
    GameObject* dest = world.createObject("NextDestination");
    dest->setActive(false);
    dest->setTag("end");
    dest->addComponent<DestinationPoint>();
    p->nextScene = cut->ref();
    p->nextDestination = dest->ref();
    p->showDialog = true;
    p->dialogToShow = "Drop the Prisoner at the Court!";
    p->onTriggerEnter(*vehicleCollider);
    runFor(7.9f);
    EXPECT_FALSE(vehicle->activeSelf());
    runFor(0.2f);
    EXPECT_TRUE(vehicle->activeSelf());
    EXPECT_TRUE(hud->activeSelf() == false); // the objective box hides the HUD again
    EXPECT_TRUE(dest->activeSelf());
    EXPECT_FALSE(cut->activeSelf());
    EXPECT_EQ(objText->text, "Drop the Prisoner at the Court!");
    // The destination has only just been activated, so it gets one more frame before the arrow is
    // checked.
    frames(1);
    EXPECT_EQ(target("arrow"), dest);
}

TEST_F(Mission, PizzaZoneFailsOnceAndStartPointClearsThePassenger) {
    DestinationPoint* pizza = point("pizza");
    LogCapture log;
    pizza->onTriggerEnter(*vehicleCollider);
    pizza->onTriggerEnter(*vehicleCollider);
    EXPECT_TRUE(failPanel->activeSelf());
    // The panel would look the same after two failures, so the log line is counted to show that
    // the second contact did nothing.
    EXPECT_EQ(log.count("Game Over "), 1);
    GameConstants::activePassenger = 2;
    // Set by hand after the failed run, so that the frame inside the next point() advances at
    // normal speed.
    world.setTimeScale(1);
    DestinationPoint* start = point("start", "Start");
    GameObject* stage = world.createObject("Stage");
    stage->setActive(false);
    start->nextScene = stage->ref();
    // No frame runs after this contact: the passenger is cleared, the stage switched on and the
    // start point switched off within the call.
    start->onTriggerEnter(*vehicleCollider);
    EXPECT_EQ(GameConstants::activePassenger, 0);
    EXPECT_TRUE(stage->activeSelf());
    EXPECT_FALSE(start->gameObject().activeSelf());
}

// The points are made one after another and the last one that aims wins: "end" takes the arrows,
// "cp" and "trash" leave them there, and "FUEL" takes them over. The marker has its own component
// and is checked separately.
TEST_F(Mission, OnlyDestinationPointsAimTheArrows) {
    DestinationPoint* end = point("end", "End");
    EXPECT_EQ(target("arrow"), &end->gameObject());
    EXPECT_EQ(marker->getComponent<MyLookAt>()->target.get(), &end->gameObject());
    point("cp", "Checkpoint");
    point("trash", "Trash");
    EXPECT_EQ(target("arrow"), &end->gameObject());
    DestinationPoint* fuel = point("FUEL", "Fuel");
    EXPECT_EQ(target("arrow"), &fuel->gameObject());
}

// "CheckPnt_" is nine characters long, and the number after it is raised by one: 0 gives 1 and 12
// gives 13. A rest that is no number, or a name too short to have one, gives 0, which cannot be
// confused with the first checkpoint.
TEST(CheckpointNumber, ComesFromTheNameAfterItsFirstNineCharacters) {
    World world;
    struct Case {
        const char* name;
        int expected;
    };
    for (const Case& c : {Case{"CheckPnt_0", 1}, Case{"CheckPnt_12", 13}, Case{"CheckPnt_x", 0}, Case{"Short", 0}}) {
        GameObject* o = world.createObject(c.name);
        auto* p = o->addComponent<DestinationPoint>();
        p->setCPNum();
        EXPECT_EQ(p->checkPointNum, c.expected) << c.name;
    }
}

TEST_F(Mission, CheckpointTrackerCountsInOrderAndLaps) {
    GameObject* end = world.createObject("LastWaypoint");
    end->setTag("End");
    auto* car = vehicle->addComponent<Car>();
    car->nbWaypoint = 3;
    std::vector<BoxCollider*> cps;
    for (int n = 1; n <= 3; ++n) {
        GameObject* o = world.createObject("cp" + std::to_string(n));
        o->setTag("cp");
        o->setPosition(Vec3(float(n) * 10, 0, 0));
        cps.push_back(o->addComponent<BoxCollider>());
        // The number is set directly, as a name like "cp1" is too short to yield one.
        o->addComponent<DestinationPoint>()->checkPointNum = n;
    }
    // The car needs some time before it has found its last waypoint, and the checks below start
    // from there.
    runFor(1.3f);
    EXPECT_EQ(car->lastWaypoint.get(), end);
    // Checkpoint 3 comes first: it is remembered as the current one but adds nothing to the count,
    // which must begin with 1.
    car->onTriggerEnter(*cps[2]); // out of order
    EXPECT_EQ(car->currentWaypoint, 3);
    EXPECT_EQ(car->cpt_waypoint, 0);
    car->onTriggerEnter(*cps[0]); // within 2 s: not counted
    EXPECT_EQ(car->currentWaypoint, 3);
    for (int n = 0; n < 3; ++n) {
        // Slightly more than the 2 s during which a further contact is ignored, so all three
        // checkpoints count and the total reaches 3.
        runFor(2.05f);
        car->onTriggerEnter(*cps[size_t(n)]);
    }
    EXPECT_EQ(car->cpt_waypoint, 3);
    runFor(2.05f);
    // Reaching checkpoint 1 after a full round is what adds the lap. The same contact opens the
    // new round, so the count is 1 and not 0.
    car->onTriggerEnter(*cps[0]);
    EXPECT_EQ(car->currentLap, 1);
    EXPECT_EQ(car->cpt_waypoint, 1);
}

// With a passenger shown, a pedestrian zone starts a reaction instead of a failure. Its animation
// state may be any of 1 to 5, so the range is checked, and it is back at 0 within 1.6 s.
TEST_F(Mission, ARidingPassengerReactsToPedestriansWaterAlwaysEndsTheRun) {
    auto* pl = vehicle->addComponent<Player>();
    GameObject* model = world.createObject("Passenger1");
    auto* anim = model->addComponent<Animator>();
    pl->passengers = {model->ref()};
    pl->showPassenger(1);
    GameObject* ped = world.createObject("PedZone");
    ped->setTag("ped");
    auto* pedZone = ped->addComponent<BoxCollider>();
    pl->onTriggerEnter(*pedZone);
    EXPECT_FALSE(failPanel->activeSelf());
    int state = anim->getInteger("state");
    EXPECT_GE(state, 1);
    EXPECT_LE(state, 5);
    runFor(1.6f);
    EXPECT_EQ(anim->getInteger("state"), 0);
    // A reaction just happened: the lock-out is on, and water still ends the run.
    pl->onTriggerEnter(*pedZone);
    GameObject* water = world.createObject("Water");
    water->setTag("water");
    pl->onTriggerEnter(*water->addComponent<BoxCollider>());
    EXPECT_TRUE(failPanel->activeSelf());
}

// The same zone as in the test above, but showPassenger is not called, so the contact ends the run
// at once, without a frame.
TEST_F(Mission, WithoutAPassengerAPedestrianZoneEndsTheRun) {
    auto* pl = vehicle->addComponent<Player>();
    GameObject* ped = world.createObject("PedZone");
    ped->setTag("ped");
    pl->onTriggerEnter(*ped->addComponent<BoxCollider>());
    EXPECT_TRUE(failPanel->activeSelf());
}

} // namespace
} // namespace siren::test
