#include <gtest/gtest.h>

#include <bit>

#include "CityFixtures.h"
#include "game/city/CityModel.h"
#include "game/city/LaneNetwork.h"

namespace siren {
namespace {

using test::smallCity;

// A ring road round two blocks with a spur into the middle that ends in a dead end at (1,2).
const char* kSpur =
    "#####\n"
    "#1#1#\n"
    "#111#\n"
    "#####\n";

TEST(LaneNetwork, DeadEndTurnsCarsRound) {
    CityMap map = smallCity(kSpur);
    LaneNetwork net = LaneNetwork::build(map, 3.5f);
    int deadEnd = net.nodeAt({1, 2});
    ASSERT_GE(deadEnd, 0);
    ASSERT_EQ(net.nodes()[static_cast<size_t>(deadEnd)].edges.size(), 1u);
    std::vector<const Lane*> turns;
    for (const Lane& l : net.lanes())
        if (l.node == deadEnd) turns.push_back(&l);
    ASSERT_EQ(turns.size(), 1u);
    const Lane& uturn = *turns[0];
    // It leaves on the far side of the road from where it came in, within the tile.
    glm::vec3 centre = map.grid().tileCentre(1, 2);
    EXPECT_NEAR(glm::length(uturn.points.front() - uturn.points.back()), 7.0f, 0.01f);
    for (glm::vec3 p : uturn.points) {
        EXPECT_LE(std::abs(p.x - centre.x), 10.0f + 1e-3f);
        EXPECT_LE(std::abs(p.z - centre.z), 10.0f + 1e-3f);
    }
    const Lane& out = net.lanes()[static_cast<size_t>(uturn.next.at(0))];
    EXPECT_LT(glm::length(out.points.front() - uturn.points.back()), 0.01f);
}

glm::vec3 snapToAxis(glm::vec3 d) {
    return std::abs(d.x) > std::abs(d.z) ? glm::vec3(d.x > 0 ? 1 : -1, 0, 0) : glm::vec3(0, 0, d.z > 0 ? 1 : -1);
}

TEST(LaneNetwork, JunctionTurnsJoinEveryOtherRoad) {
    LaneNetwork net = LaneNetwork::build(smallCity(kSpur), 3.5f);
    int t = net.nodeAt({0, 2});  // the spur meets the ring here: three ways
    ASSERT_GE(t, 0);
    int turns = 0;
    for (const Lane& l : net.lanes()) {
        if (l.node == t) ++turns;
        // Every road arriving here may go on to either of the two other roads.
        if (!l.isTurn() && net.lanes()[static_cast<size_t>(l.next[0])].node == t) {
            EXPECT_EQ(l.next.size(), 2u);
        }
    }
    EXPECT_EQ(turns, 3 * 2);
}

TEST(LaneNetwork, TurnsBendRoundTheRightCorners) {
    // Right turns hug the near corner, left turns swing wide: radii 10 -/+ the lane offset.
    LaneNetwork net = LaneNetwork::build(smallCity(kSpur), 3.5f);
    int t = net.nodeAt({0, 2});
    glm::vec3 c = net.nodes()[static_cast<size_t>(t)].position;
    int rights = 0, lefts = 0;
    for (const Lane& l : net.lanes()) {
        if (l.node != t) continue;
        glm::vec3 in = snapToAxis(l.directionAt(0)), out = snapToAxis(l.directionAt(l.length));
        if (glm::length(in - out) < 1e-3f) {
            EXPECT_NEAR(l.length, 20.0f, 1e-3f);
            continue;
        }
        bool right = glm::length(out - rightOf(in)) < 1e-3f;
        (right ? rights : lefts)++;
        glm::vec3 corner = c - in * 10.0f + out * 10.0f;  // between the entry and exit edges
        for (glm::vec3 p : l.points) EXPECT_NEAR(glm::length(p - corner), right ? 6.5f : 13.5f, 1e-3f);
    }
    EXPECT_EQ(rights, 2);
    EXPECT_EQ(lefts, 2);
}

TEST(LaneNetwork, RingWithoutJunctionsStillLoops) {
    CityMap map = smallCity("#####\n#111#\n#####\n");
    LaneNetwork net = LaneNetwork::build(map, 3.5f);
    ASSERT_EQ(net.nodes().size(), 1u);
    ASSERT_EQ(net.edges().size(), 1u);
    EXPECT_EQ(net.edges()[0].a, net.edges()[0].b);
    // Follow next lanes from lane 0: back to it, having driven the ring once.
    int l = 0;
    float driven = 0;
    for (int steps = 0; steps < 10; ++steps) {
        ASSERT_FALSE(net.lanes()[static_cast<size_t>(l)].next.empty());
        driven += net.lanes()[static_cast<size_t>(l)].length;
        l = net.lanes()[static_cast<size_t>(l)].next[0];
        if (l == 0) break;
    }
    EXPECT_EQ(l, 0);
    // The centre line is an 80 x 40 m rectangle with rounded corners (about 223 m); the lanes
    // run 3.5 m inside and outside it (about 201 m and 245 m).
    EXPECT_GT(driven, 195.0f);
    EXPECT_LT(driven, 250.0f);
}

TEST(LaneNetwork, NearestLaneIsOnTheSideOfThePoint) {
    CityMap map = smallCity("#####\n#111#\n#####\n");
    LaneNetwork net = LaneNetwork::build(map, 3.5f);
    glm::vec3 c = map.grid().tileCentre(0, 2);  // top road, running east-west
    for (float side : {-1.0f, 1.0f}) {
        LaneNetwork::Nearest n = net.nearestLane(c + glm::vec3(0, 0, side * 3.0f));
        ASSERT_GE(n.lane, 0);
        glm::vec3 on = net.lanes()[static_cast<size_t>(n.lane)].pointAt(n.along);
        EXPECT_NEAR(on.z, c.z + side * 3.5f, 1e-3f);
        EXPECT_NEAR(n.distance, 0.5f, 1e-3f);
        // North side (+Z) drives west, south side drives east: right-hand traffic.
        glm::vec3 d = net.lanes()[static_cast<size_t>(n.lane)].directionAt(n.along);
        EXPECT_NEAR(d.x, side > 0 ? -1.0f : 1.0f, 1e-3f);
    }
}

TEST(Routing, TurnsRoundForAGoalBehindOnTheSameRoad) {
    CityMap map = smallCity("#######\n#11111#\n#######\n");
    CityModel city = CityModel::build(map);
    // On the south lane of the top road (driving east), the goal 40 m west on the same side.
    glm::vec3 from = map.grid().tileCentre(0, 4) + glm::vec3(0, 0, -3.5f);
    glm::vec3 to = map.grid().tileCentre(0, 2) + glm::vec3(0, 0, -3.5f);
    Route r = city.route(from, to);
    ASSERT_TRUE(r.found);
    // Either drive the ring (about 240 m) or take the north lane back and end 7 m across:
    // the route must end on the goal's own lane, so it drives round.
    EXPECT_LT(glm::length(r.points.back() - to), 0.01f);
    EXPECT_GT(r.length, 100.0f);
    // Straight ahead on the same lane: exactly the distance.
    Route ahead = city.route(to, from);
    ASSERT_TRUE(ahead.found);
    EXPECT_NEAR(ahead.length, 40.0f, 1e-3f);
    EXPECT_EQ(ahead.points.size(), 2u);
}

TEST(Routing, StartsInEitherDirection) {
    CityMap map = smallCity("#######\n#11111#\n#######\n");
    CityModel city = CityModel::build(map);
    // From the north lane (driving west) to a point east on the south lane: turning round is
    // allowed at the start, so the route takes the south lane east instead of the whole ring.
    glm::vec3 from = map.grid().tileCentre(0, 2) + glm::vec3(0, 0, 3.5f);
    glm::vec3 to = map.grid().tileCentre(0, 4) + glm::vec3(0, 0, -3.5f);
    Route r = city.route(from, to);
    ASSERT_TRUE(r.found);
    EXPECT_NEAR(r.length, 40.0f, 1e-3f);
}

TEST(Routing, KeepsTheDriversHeadingWhenGivenOne) {
    // Two blocks side by side: a car can go round the west one to turn back.
    CityMap map = smallCity("#######\n#11#11#\n#######\n");
    CityModel city = CityModel::build(map);
    // On the north lane facing west, the goal 40 m east: without a heading the route turns round
    // onto the south lane; facing west it goes round the west block and back.
    glm::vec3 from = map.grid().tileCentre(0, 2) + glm::vec3(0, 0, 3.5f);
    glm::vec3 to = map.grid().tileCentre(0, 4) + glm::vec3(0, 0, -3.5f);
    Route free = city.route(from, to);
    Route west = city.route(from, to, glm::vec3(-1, 0, 0));
    Route east = city.route(from, to, glm::vec3(1, 0, 0));
    ASSERT_TRUE(free.found && west.found && east.found);
    EXPECT_NEAR(free.length, 40.0f, 1e-3f);
    EXPECT_NEAR(east.length, free.length, 1e-3f);
    EXPECT_GT(west.length, 150.0f);
    EXPECT_LT(west.points[1].x, west.points[0].x);  // sets off westwards
}

struct FacingCase {
    const char* rows;
    const char* landmark;
    glm::vec3 heading;
};

class KerbPoint : public ::testing::TestWithParam<FacingCase> {};

TEST_P(KerbPoint, FacesTheRoadWithTheLandmarkOnTheRight) {
    const FacingCase& fc = GetParam();
    CityModel city = CityModel::build(smallCity(fc.rows, fc.landmark));
    ASSERT_EQ(city.landmarks.size(), 1u);
    const Landmark& lm = city.landmarks[0];
    EXPECT_NEAR(lm.heading.x, fc.heading.x, 1e-3f);
    EXPECT_NEAR(lm.heading.z, fc.heading.z, 1e-3f);
    // Kerb: half a tile out from the entrance, a lane back towards the landmark.
    glm::vec3 f = dirVec(lm.facing);
    EXPECT_NEAR(glm::dot(lm.kerbPoint - lm.entrance, f), 10.0f - 3.5f, 1e-3f);
    EXPECT_NEAR(glm::length(lm.kerbPoint - lm.entrance), 6.5f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Facings, KerbPoint,
                         ::testing::Values(FacingCase{"#####\n#1A1#\n#111#\n#####\n", "A N 5 home Home\n", {1, 0, 0}},
                                           FacingCase{"#####\n#111#\n#1A1#\n#####\n", "A S 5 home Home\n", {-1, 0, 0}},
                                           FacingCase{"#####\n#1AA#\n#1AA#\n#####\n", "A E 5 home Home\n", {0, 0, -1}},
                                           FacingCase{"#####\n#AA1#\n#AA1#\n#####\n", "A W 5 home Home\n", {0, 0, 1}}));

} // namespace
} // namespace siren
