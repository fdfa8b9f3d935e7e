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
    // From the lane beside the car to the kerb by the goal, every point on a lane.
    EXPECT_LT(glm::length(route.front() - Vec2(car.x, car.z)), 4.0f);
    EXPECT_LT(glm::length(route.back() - map().destination), 6.0f);
    for (size_t i = 0; i < route.size(); ++i) {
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

// True when the ground point lies on a road's asphalt or a bridge deck.
bool onRoad(const CityModel& city, Vec2 p) {
    auto inside = [&](const CityBox& b) {
        return std::abs(p.x - b.centre.x) <= b.size.x * 0.5f + 0.05f && std::abs(p.y - b.centre.z) <= b.size.z * 0.5f + 0.05f;
    };
    for (const SurfaceSlab& s : city.surfaces)
        if (s.kind == SurfaceKind::Asphalt && inside(s.box)) return true;
    for (const CityBox& d : city.bridgeDecks)
        if (inside(d)) return true;
    return false;
}

// Every drawn segment, sampled each metre, lies on a road (none cuts through a block).
void expectRouteOnRoads(const CityModel& city, const std::vector<Vec2>& route, const std::string& what) {
    for (size_t i = 0; i + 1 < route.size(); ++i) {
        Vec2 a = route[i], b = route[i + 1];
        int steps = std::max(1, int(glm::length(b - a)));
        for (int k = 0; k <= steps; ++k) {
            Vec2 p = a + (b - a) * (float(k) / float(steps));
            if (!onRoad(city, p)) {
                ADD_FAILURE() << what << ": segment " << i << " (" << a.x << ", " << a.y << ") to (" << b.x << ", "
                              << b.y << ") leaves the road at (" << p.x << ", " << p.y << ")";
                break;
            }
        }
    }
}

TEST_F(GuidanceTest, TheDrawnRouteStaysOnTheStreetsAroundCorners) {
    // Level 2 of mode 1 drives round corners to the prison. Round each turn of the planned line the
    // car is put anywhere on the streets nearby (overshooting the turn, cutting it, taking another
    // way out of the junction) and the line is drawn again from there.
    loadMissions(1, 2);
    GameObject* car = gpm().player.get();
    const float y = car->position().y;
    const Vec3 start = car->position();
    const Quat startRotation = car->rotation();
    guideMinimap(map(), gpm());
    const std::vector<Vec2> planned = map().route;
    ASSERT_GT(planned.size(), 3u);
    expectRouteOnRoads(city(), planned, "from the start");
    // The line every 2 m along its length: a turn is where the way 6 m on bends from the way 6 m back.
    std::vector<Vec2> along;
    for (size_t i = 0; i + 1 < planned.size(); ++i) {
        float len = glm::length(planned[i + 1] - planned[i]);
        for (float d = 0; d < len; d += 2) along.push_back(planned[i] + (planned[i + 1] - planned[i]) * (d / len));
    }
    int turns = 0, places = 0;
    for (size_t k = 6; k + 6 < along.size(); ++k) {
        Vec2 in = along[k - 3] - along[k - 6], out = along[k + 6] - along[k + 3];
        if (glm::length(in) < 1 || glm::length(out) < 1) continue;
        if (glm::dot(glm::normalize(in), glm::normalize(out)) > 0.5f) continue; // not a turn
        ++turns;
        for (float dx = -20; dx <= 20; dx += 4)
            for (float dz = -20; dz <= 20; dz += 4) {
                Vec2 p = along[k] + Vec2(dx, dz);
                if (!onRoad(city(), p)) continue;
                car->setPositionAndRotation(start, startRotation);
                guideMinimap(map(), gpm()); // the plan from the start again
                car->setPositionAndRotation(Vec3(p.x, y, p.y), lookRotation(Vec3(in.x, 0, in.y)));
                guideMinimap(map(), gpm());
                expectRouteOnRoads(city(), map().route, "the car at " + std::to_string(int(p.x)) + ", " +
                                                            std::to_string(int(p.y)) + " by a turn");
                ++places;
            }
        k += 10; // the next turn
    }
    EXPECT_GE(turns, 3);
    EXPECT_GT(places, 40);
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
