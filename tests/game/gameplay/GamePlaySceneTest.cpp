// The shipped gameplay scene: it loads with the city, places the chosen vehicle on its level's
// starting point in the city, and every scene object a script may name has a unique name.
#include <map>

#include "engine/core/Log.h"
#include "game/automation/ScriptedAutopilot.h"
#include "engine/physics/PhysicsSystem.h"
#include "game/gameplay/GameplayFixture.h"
#include "game/gameplay/LevelManager.h"
#include "game/gameplay/PlaceAtLandmark.h"
#include "packages/vehicle/ChaseCamera.h"
#include "packages/vehicle/PoliceSiren.h"
#include "packages/vehicle/VehicleController.h"

namespace siren::test {
namespace {

struct GamePlaySceneTest : GameplayFixture {
    void SetUp() override {
        GameplayFixture::SetUp();
        world->addSystem<PhysicsSystem>();
        world->setAssetRoot(SIREN_ASSETS);
    }
};

// The city's generated parts and the vehicles' own parts (wheels, lights) are not named by scripts.
void collectNames(GameObject& o, std::map<std::string, int>& names) {
    if (o.name() == "City") return;
    ++names[o.name()];
    const bool vehicle = o.parent() && o.parent()->name() == "Vehicles";
    if (vehicle) return;
    for (auto& c : o.children())
        if (c) collectNames(*c, names);
}

TEST_F(GamePlaySceneTest, EveryObjectOutsideTheCityHasAUniqueName) {
    ASSERT_TRUE(world->loadSceneNow("GamePlay")) << world->lastLoadError();
    std::map<std::string, int> names;
    for (GameObject* root : world->roots()) collectNames(*root, names);
    for (auto& [name, count] : names) EXPECT_EQ(count, 1) << name;
    EXPECT_GT(names.size(), 100u);
}

TEST_F(GamePlaySceneTest, StartsLevelThreeOfModeTwoWithTheJeepOnItsKerb) {
    GameConstants::activeMode = 2;
    GameConstants::activeLevel = 3;
    GameConstants::activeCharacter = 2;
    LogCapture log;
    load("GamePlay");
    EXPECT_FALSE(log.contains("keeps its scene position")) << "every landmark named in the scene exists";
    EXPECT_EQ(gpm().player.get(), obj("Vehicles/PoliceJeep"));
    EXPECT_TRUE(active("Levels/MissionA3"));
    int activeLevels = 0;
    for (auto& c : obj("Levels")->children()) activeLevels += c->activeSelf() ? 1 : 0;
    EXPECT_EQ(activeLevels, 1);
    EXPECT_EQ(text("Dialog/ObjectiveBox/ObjectiveText"), "Goto Fuel Station to Fill Up Your Vehicle!");
    GameObject* start = obj("Levels/MissionA3/StartA3");
    EXPECT_LT(glm::distance(gpm().player->position(), start->position()), 0.01f);
    // The sixteen starting points are spread over the city: levels may share a start, but there
    // are many distinct places, far apart.
    auto* setup = world->findObjectOfType<LevelManager>();
    std::vector<Vec3> at;
    for (auto* list : {&setup->startingPoints, &setup->startingPoints2})
        for (auto& p : *list) {
            ASSERT_TRUE(p.alive());
            if (auto* follow = p->getComponent<PlaceAtLandmark>()) follow->placeNow();
            at.push_back(p->position());
        }
    ASSERT_EQ(at.size(), 16u);
    std::vector<Vec3> places;
    float span = 0;
    for (Vec3 p : at) {
        bool known = false;
        for (Vec3 q : places) {
            known = known || glm::distance(p, q) < 20.0f;
            span = std::max(span, glm::distance(p, q));
        }
        if (!known) places.push_back(p);
    }
    EXPECT_GE(places.size(), 8u);
    EXPECT_GT(span, 300.0f);
    // 120 s less the first frame's two steps: the seconds are capped at 59 before rounding.
    EXPECT_EQ(text("MainCanvas/TimerText"), "1:59");
}

// Each of the ten vehicles of the selection is placed on the level's start, alone, followed by the
// chase camera, its siren on the siren button, and sets off by the autopilot towards the objective
// (the whole missions driven by each: tests/e2e/long/fleet.script).
TEST_F(GamePlaySceneTest, EachOfTheTenVehiclesIsPlacedAndDrivesAway) {
    const char* names[] = {"PoliceCar",    "PoliceJeep",   "PoliceBus",     "PoliceCar2",     "PoliceSportsCar",
                           "PoliceSedan2", "PolicePickup", "PoliceMinibus", "PoliceArmoured", "PoliceMotorbike"};
    for (int character = 1; character <= 10; ++character) {
        SCOPED_TRACE(names[character - 1]);
        resetProcessState();
        GameConstants::activeMode = 1;
        GameConstants::activeLevel = 1;
        GameConstants::activeCharacter = character;
        LogCapture log;
        load("GamePlay");
        EXPECT_FALSE(log.contains("has no vehicle"));
        GameObject* vehicle = obj((std::string("Vehicles/") + names[character - 1]).c_str());
        ASSERT_NE(vehicle, nullptr);
        EXPECT_EQ(gpm().player.get(), vehicle);
        for (auto& c : obj("Vehicles")->children()) EXPECT_EQ(c->activeSelf(), c.get() == vehicle) << c->name();
        EXPECT_EQ(gpm().carCam->getComponent<ChaseCamera>()->target.get(), vehicle);
        auto* siren = vehicle->getComponentInChildren<PoliceSiren>();
        ASSERT_NE(siren, nullptr);
        bool listed = false;
        for (auto& s : gpm().siren) listed = listed || s.get() == siren;
        EXPECT_TRUE(listed) << "the siren button does not reach it";

        const Vec3 start = vehicle->position();
        world->addSystem<ScriptedAutopilot>()->set(*world, true);
        seconds(5);
        auto* car = vehicle->getComponent<VehicleController>();
        EXPECT_GT(glm::distance(vehicle->position(), start), 5.0f);
        EXPECT_GT(vehicle->up().y, 0.9f);
        EXPECT_EQ(car->type().field("resets")->get(*car).i, 0) << "stuck or overturned on the way";
    }
}

// Free mode's first destination, placed as the run starts, is at one of the pizza shops (each
// with its courier waiting), not where the markers stood before they went onto the city.
TEST_F(GamePlaySceneTest, FreeModeFirstPickUpIsAtAPizzaShopWithItsCourier) {
    GameConstants::freeModeRequested = true;
    load("GamePlay");
    seconds(0.5f);
    std::vector<GameObject*> placed;
    for (GameObject* d : world->findAllWithTag("free")) placed.push_back(d);
    ASSERT_EQ(placed.size(), 1u);
    float nearest = 1e9f;
    for (int i = 1; i <= 3; ++i) {
        const std::string marker = "FreeMode/PizzaMarkers/PizzaMarker" + std::to_string(i);
        ASSERT_TRUE(obj(marker.c_str())->getComponent<PlaceAtLandmark>()->placed()) << marker;
        nearest = std::min(nearest, glm::distance(placed[0]->position(), obj(marker.c_str())->position()));
        EXPECT_TRUE(active((marker + "/Courier" + std::to_string(i)).c_str()));
    }
    EXPECT_LT(nearest, 0.01f);
}

} // namespace
} // namespace siren::test
