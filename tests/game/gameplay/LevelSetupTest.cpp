// Level setup: the vehicle, the level object, the starting point and the objective for each mode
// and level; test mode; the free-mode flag; vehicles the scene does not have.
#include "engine/core/Log.h"
#include "game/gameplay/DialogScript.h"
#include "game/gameplay/GameplayFixture.h"
#include "game/gameplay/LevelManager.h"
#include "game/gameplay/LevelTables.h"
#include "game/gameplay/PlaceAtLandmark.h"
#include "game/gameplay/Timer.h"

namespace siren::test {
namespace {

// Adds a count of switched-on level objects to the shared gameplay fixture. Checking only the
// expected level object would miss a second one left on beside it, so the tests also count. The
// count reads each direct child's own flag, and the scene must contain an object called Levels
// because the lookup result is used straight away.
struct LevelSetupTest : GameplayFixture {
    int activeLevelObjects() {
        int n = 0;
        for (auto& c : world->find("Levels")->children()) n += c->activeSelf() ? 1 : 0;
        return n;
    }
};

TEST_F(LevelSetupTest, EachModeAndLevelGetsItsObjectPointAndObjective) {
    struct Case {
        int mode, level;
        const char* levelObject;
        const char* point;
    };
    const Case cases[] = {
        {1, 1, "Levels/M1L1", "Points/M1P1"}, {1, 5, "Levels/M1L5", "Points/M1P5"}, {1, 8, "Levels/M1L8", "Points/M1P8"},
        {2, 2, "Levels/M2L2", "Points/M2P2"}, {2, 7, "Levels/M2L7", "Points/M2P7"},
        // Any mode but 1 plays mode 2.
        {3, 6, "Levels/M2L6", "Points/M2P6"},
    };
    // The shared GameConstants values outlive a scene load, so each case clears them first, then
    // sets mode and level, and only then loads. Clearing after the assignments would wipe the
    // case's own choice.
    for (const Case& c : cases) {
        resetProcessState();
        GameConstants::activeMode = c.mode;
        GameConstants::activeLevel = c.level;
        load();
        SCOPED_TRACE(std::string("mode ") + std::to_string(c.mode) + " level " + std::to_string(c.level));
        EXPECT_TRUE(active(c.levelObject));
        EXPECT_EQ(activeLevelObjects(), 1);
        // The lookup folds the mode just as level setup is expected to: case {3, 6} asks for
        // objective(2, 6) and must show Levels/M2L6.
        const std::string* objective = LevelTables::current().objective(c.mode == 1 ? 1 : 2, c.level);
        ASSERT_NE(objective, nullptr);
        EXPECT_EQ(text("Dialog/ObjBox/ObjText"), *objective);
        EXPECT_TRUE(active("Dialog/ObjBox"));
        EXPECT_FALSE(active("HUD")); // the open objective hides the HUD
        GameObject* car = obj("Vehicles/Car1");
        EXPECT_TRUE(car->activeSelf());
        EXPECT_EQ(gpm().player.get(), car);
        EXPECT_NEAR(glm::distance(car->position(), obj(c.point)->position()), 0, 1e-4);
        // A quaternion and its negation describe the same rotation, so the dot product may come
        // out as 1 or -1. The absolute value accepts both.
        EXPECT_NEAR(std::abs(glm::dot(car->rotation(), obj(c.point)->rotation())), 1, 1e-5);
        EXPECT_TRUE(active("CarCam"));
        EXPECT_TRUE(active("Controls"));
    }
}

TEST_F(LevelSetupTest, LevelFourCopiesTheLocalRotation) {
    GameConstants::activeMode = 2;
    GameConstants::activeLevel = 4;
    load();
    GameObject* car = obj("Vehicles/Car1");
    GameObject* point = obj("Points/M2P4");
    EXPECT_EQ(text("Dialog/ObjBox/ObjText"), "Reach Crime Scene and Investigate");
    // Level 4 is the exception to the world rotation checked for the other levels. A dot product
    // below 0.99 means the two world rotations are more than about 16 degrees apart, so copying
    // the world rotation instead would fail the last check.
    EXPECT_NEAR(std::abs(glm::dot(car->localRotation(), point->localRotation())), 1, 1e-5);
    // The points' parent is turned, so world and local rotation differ here.
    EXPECT_LT(std::abs(glm::dot(car->rotation(), point->rotation())), 0.99f);
}

// Completing level 8 leaves activeLevel at 9, so this value does occur. The vehicle is switched on
// but not moved, and no level object is enabled.
TEST_F(LevelSetupTest, LevelNinePlacesTheVehicleButStartsNoLevel) {
    GameConstants::activeLevel = 9;
    load();
    EXPECT_EQ(activeLevelObjects(), 0);
    GameObject* car = obj("Vehicles/Car1");
    EXPECT_TRUE(car->activeSelf());
    EXPECT_NEAR(car->position().z, -51, 1e-4); // where the scene put it
    // Only the dialog's own start-up text for level 9.
    EXPECT_EQ(text("Dialog/ObjBox/ObjText"), "Pick Up Passenger From Downtown!");
}

TEST_F(LevelSetupTest, EachCharacterGetsItsVehicleAndOthersGetVehicleOne) {
    // The fixture scene has vehicles for characters 1 to 5, so 7 and 0 lie above and below that
    // range and fall back to Car1.
    const std::pair<int, const char*> cases[] = {{1, "Vehicles/Car1"}, {2, "Vehicles/Car2"}, {3, "Vehicles/Car3"},
                                                 {4, "Vehicles/Car4"}, {5, "Vehicles/Car5"}, {7, "Vehicles/Car1"},
                                                 {0, "Vehicles/Car1"}};
    for (auto [character, path] : cases) {
        resetProcessState();
        GameConstants::activeCharacter = character;
        // The capture has to be open before the load, since the lines checked below are written
        // while the scene loads and runs its first frame.
        LogCapture log;
        load();
        EXPECT_EQ(gpm().player.get(), obj(path)) << "character " << character;
        EXPECT_TRUE(obj(path)->activeSelf());
        EXPECT_TRUE(log.contains("char: " + std::to_string(character)));
        bool outside = character < 1 || character > 5;
        EXPECT_EQ(log.contains("activeCharacter " + std::to_string(character) + " has no vehicle"), outside);
        EXPECT_EQ(GameConstants::activeCharacter, character); // the choice itself is kept
    }
}

TEST_F(LevelSetupTest, TestModeOverridesTheSharedValuesBeforeAnyStart) {
    GameConstants::activeMode = 2;
    GameConstants::activeLevel = 1;
    GameConstants::activeCharacter = 4;
    // Uses loadSceneNow instead of load, which would also run the first frame and with it every
    // start step, too early for the overrides below.
    ASSERT_TRUE(world->loadSceneNow("GameplayBasic"));
    // Creation steps have run; set test mode as a scene file would and run the creation step again.
    auto* lm = world->findObjectOfType<LevelManager>();
    lm->testMode = true;
    lm->level = 5;
    lm->character = 2;
    lm->mode = 1;
    // The fields must be set before this call and the frame run after it: awake copies them into
    // the shared values, which the start steps then read. Level, character and mode all differ
    // from the values set above, so a value that was not overridden would show.
    lm->awake();
    frames(1);
    EXPECT_TRUE(active("Levels/M1L5"));
    EXPECT_EQ(gpm().player.get(), obj("Vehicles/Car2"));
    EXPECT_EQ(GameConstants::activeLevel, 5);
    EXPECT_EQ(GameConstants::activeCharacter, 2);
    EXPECT_EQ(GameConstants::activeMode, 1);
    // The timer read the overridden level too.
    EXPECT_NEAR(world->findObjectOfType<Timer>()->timeLeft, 180, 0.1);
}

TEST_F(LevelSetupTest, TestModeFromTheSceneFile) {
    // No shared value is assigned beforehand, so level 3, mode 2 and character 2 have to come from
    // loading the scene.
    load("GameplayTestMode");
    EXPECT_EQ(GameConstants::activeLevel, 3);
    EXPECT_EQ(GameConstants::activeMode, 2);
    EXPECT_EQ(GameConstants::activeCharacter, 2);
    EXPECT_TRUE(active("Levels/M2L3"));
    EXPECT_EQ(gpm().player.get(), obj("Vehicles/Car2"));
}

// The dialog writes a start-up text of its own, so the result could depend on which start step
// runs last. Both orders must end with the level's objective.
TEST_F(LevelSetupTest, TheLevelObjectiveWinsWhicheverStartsFirst) {
    // In GameplayBasic level setup starts before the dialog; in the other file after it.
    for (const char* scene : {"GameplayBasic", "GameplayDialogFirst"}) {
        resetProcessState();
        GameConstants::activeLevel = 2;
        load(scene);
        EXPECT_EQ(text("Dialog/ObjBox/ObjText"), "Drop Prisoners to City Prison!") << scene;
    }
}

TEST_F(LevelSetupTest, FreeModeStartsNoLevelAndShowsItsFirstDestination) {
    GameConstants::freeModeRequested = true;
    // Level 2 is set on purpose: free mode has to ignore it and leave its level object off.
    GameConstants::activeLevel = 2;
    load();
    EXPECT_EQ(activeLevelObjects(), 0);
    EXPECT_EQ(text("Dialog/ObjBox/ObjText"), "Pick Up Hot Pizza From Nearest Pizza Shop!");
    EXPECT_FALSE(active("Clock")); // no time limit
    EXPECT_EQ(pref("currency"), 200);
    EXPECT_EQ(GameConstants::currentPoints, 1);
    // A copy of the destination stands on the pick-up marker.
    bool placed = false;
    // The tag search can also return inactive objects, so only an active one within a
    // millimetre-scale distance of the marker counts.
    for (GameObject* o : world->findAllWithTag("free"))
        if (o->activeInHierarchy() && glm::distance(o->position(), obj("Free/Pizza")->position()) < 1e-3f) placed = true;
    EXPECT_TRUE(placed);
    // The vehicle starts on a mode-1 starting point.
    bool onPoint = false;
    // The test does not fix which of the eight points is used; matching one of them is enough.
    for (int n = 1; n <= 8; ++n)
        if (glm::distance(gpm().player->position(), obj(("Points/M1P" + std::to_string(n)).c_str())->position()) < 1e-3f)
            onPoint = true;
    EXPECT_TRUE(onPoint);
}

TEST_F(LevelSetupTest, FreeModeChainRunsPickUpDeliveryRefuel) {
    GameConstants::freeModeRequested = true;
    load();
    // Loading already showed the pick-up, so these two calls move on to delivery and then
    // refuelling. The balance was 200 after loading and must be 600 here, while currentPoints
    // returns from 1 to 0.
    gpm().showRandomDestionation();
    EXPECT_EQ(text("Dialog/ObjBox/ObjText"), "Deliver Hot Pizza to Waiting Customer!");
    gpm().showRandomDestionation();
    EXPECT_EQ(text("Dialog/ObjBox/ObjText"),
              "Your Vehicle is almost Out of Fuel, Goto Fuel Station and Fill You Gas Tank!");
    EXPECT_EQ(GameConstants::currentPoints, 0);
    EXPECT_EQ(pref("currency"), 600);
    // An empty list hands over to the next kind.
    world->findObjectOfType<LevelManager>()->pickUpDestinations.clear();
    LogCapture log;
    gpm().showRandomDestionation();
    EXPECT_EQ(text("Dialog/ObjBox/ObjText"), "Deliver Hot Pizza to Waiting Customer!");
    EXPECT_EQ(log.count("pickUpDestinations is empty"), 1);
}

TEST_F(LevelSetupTest, WithoutACityStartingPointsKeepTheirScenePosition) {
    GameConstants::activeLevel = 1;
    GameObject* before = nullptr;
    ASSERT_TRUE(world->loadSceneNow("GameplayBasic"));
    before = obj("Points/M1P1");
    Vec3 p = before->position();
    // The component is added after the position is recorded and before the first frame, so its
    // start step runs inside that frame. With no city to look the landmark up in, it must leave
    // the point where it was and log this once.
    auto* follow = before->addComponent<PlaceAtLandmark>();
    follow->landmark = "City Prison";
    LogCapture log;
    frames(1);
    EXPECT_NEAR(glm::distance(obj("Points/M1P1")->position(), p), 0, 1e-5);
    EXPECT_EQ(log.count("no city in the scene"), 1);
}

} // namespace
} // namespace siren::test
