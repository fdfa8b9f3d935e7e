// The shipped gameplay scene: it loads with the city, places the chosen vehicle on its level's
// starting point in the city, and every scene object a script may name has a unique name.
#include <map>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsSystem.h"
#include "game/gameplay/GameplayFixture.h"
#include "game/gameplay/LevelManager.h"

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
    EXPECT_TRUE(active("Levels/Mode2Level3"));
    EXPECT_EQ(text("Dialog/ObjectiveBox/ObjectiveText"), "Goto Fuel Station to Fill Up Your Vehicle!");
    GameObject* start = obj("StartingPoints/Mode2Start3");
    EXPECT_LT(glm::distance(gpm().player->position(), start->position()), 0.01f);
    // The sixteen starting points are spread out: no two within 20 m.
    std::vector<Vec3> at;
    for (auto& c : obj("StartingPoints")->children()) at.push_back(c->position());
    ASSERT_EQ(at.size(), 16u);
    for (size_t a = 0; a < at.size(); ++a)
        for (size_t b = a + 1; b < at.size(); ++b) EXPECT_GT(glm::distance(at[a], at[b]), 20.0f) << a << " " << b;
    // 120 s less the first frame's two steps: the seconds are capped at 59 before rounding.
    EXPECT_EQ(text("MainCanvas/TimerText"), "1:59");
}

} // namespace
} // namespace siren::test
