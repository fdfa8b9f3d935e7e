// Guidance in the gameplay scene: the minimap's route runs along the lanes to the destination
// the arrows aim at and follows the car; the scripted autopilot's objective is the waiting
// passenger first, then the arrows' destination.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsSystem.h"
#include "game/actors/Civilian.h"
#include "game/automation/ScriptedAutopilot.h"
#include "game/city/CityBuilder.h"
#include "game/city/CityModel.h"
#include "game/gameplay/GameplayFixture.h"
#include "game/gameplay/Minimap.h"
#include "game/gameplay/MinimapGuide.h"

namespace siren::test {
namespace {

struct GuidanceTest : GameplayFixture {
    void SetUp() override {
        GameplayFixture::SetUp();
        world->addSystem<PhysicsSystem>();
        world->setAssetRoot(SIREN_ASSETS);
    }
    void loadMissions(int mode, int level) {
        GameConstants::activeMode = mode;
        GameConstants::activeLevel = level;
        ASSERT_TRUE(world->loadSceneNow("GamePlay")) << world->lastLoadError();
        frames(2);
    }
    Minimap& map() { return *world->findObjectOfType<Minimap>(true); }
    const CityModel& city() { return *world->findObjectOfType<CityBuilder>()->model(); }
};

TEST(RouteDistance, NearestSegmentOfAPolyline) {
    const std::vector<Vec2> route = {{0, 0}, {10, 0}, {10, 10}};
    struct Case {
        Vec2 p;
        float distance;
        size_t segment;
    } cases[] = {{{5, 3}, 3, 0}, {{12, 6}, 2, 1}, {{-4, 0}, 4, 0}, {{10, 14}, 4, 1}};
    for (const Case& c : cases) {
        size_t seg = 99;
        EXPECT_NEAR(distanceToRoute(route, c.p, &seg), c.distance, 1e-4);
        EXPECT_EQ(seg, c.segment);
    }
    EXPECT_TRUE(std::isinf(distanceToRoute({}, {1, 1})));
}

TEST_F(GuidanceTest, MinimapRouteRunsAlongTheLanesToTheArrowsDestination) {
    loadMissions(1, 2); // Drop prisoners at the prison: the goal is active from the start
    GameObject* goal = obj("Levels/MissionP2/DropP2");
    ASSERT_EQ(activeDestination(gpm()), goal);
    guideMinimap(map(), gpm());
    ASSERT_TRUE(map().hasDestination);
    EXPECT_NEAR(glm::length(map().destination - Vec2(goal->position().x, goal->position().z)), 0, 1e-3);
    const std::vector<Vec2> route = map().route;
    ASSERT_GT(route.size(), 3u) << "a drive across blocks turns at junctions";
    Vec3 car = gpm().player->position();
    EXPECT_NEAR(glm::length(route.front() - Vec2(car.x, car.z)), 0, 1e-3);
    EXPECT_NEAR(glm::length(route.back() - map().destination), 0, 1e-3);
    // Inner points lie on lanes (a straight line would cut through the blocks).
    for (size_t i = 1; i + 1 < route.size(); ++i) {
        auto near = city().lanes.nearestLane(Vec3(route[i].x, 0, route[i].y));
        EXPECT_LT(near.distance, 0.5f) << "point " << i;
    }
    // The car drives on along the route: the line is trimmed, not planned again.
    gpm().player->setPosition(Vec3(route[2].x, car.y, route[2].y));
    guideMinimap(map(), gpm());
    EXPECT_LT(map().route.size(), route.size());
    EXPECT_EQ(map().route.back(), route.back());
    // The goal gone (reached): no destination, no route.
    goal->setActive(false);
    guideMinimap(map(), gpm());
    EXPECT_FALSE(map().hasDestination);
    EXPECT_TRUE(map().route.empty());
}

TEST_F(GuidanceTest, AutopilotObjectiveIsTheWaitingPassengerThenTheDropOff) {
    loadMissions(2, 1); // Pick up the agent at the police station, then drive to the drop-off
    GameObject* agent = obj("Levels/MissionA1/AgentA1");
    ASSERT_NE(agent, nullptr);
    EXPECT_EQ(scriptObjective(*world), agent);
    // On board (as its contact with the vehicle does): the drop-off the arrows now aim at.
    agent->getComponent<Civilian>()->boarded = true;
    obj("Levels/MissionA1/DropA1")->setActive(true);
    frames(1);
    EXPECT_EQ(scriptObjective(*world), obj("Levels/MissionA1/DropA1"));
    EXPECT_EQ(activeDestination(gpm()), obj("Levels/MissionA1/DropA1"));
}

} // namespace
} // namespace siren::test
