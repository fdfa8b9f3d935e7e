// The shipped city: size, connectivity of lanes and sidewalks, landmarks and routes, dressing.
#include <gtest/gtest.h>

#include <bit>
#include <map>
#include <queue>
#include <string>

#include "game/city/CityMap.h"
#include "game/city/CityModel.h"
#include "game/city/TrafficSignals.h"

namespace siren {
namespace {

// The city is loaded and built once for the whole suite. Tests reach it through const references
// only, so they can run in any order without changing what another one sees.
class ShippedCity : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        map_ = new CityMap(CityMap::load(std::string(SIREN_ASSETS) + "/city/city.map"));
        city_ = new CityModel(CityModel::build(*map_));
    }
    static void TearDownTestSuite() {
        delete city_;
        delete map_;
    }
    static const CityModel& city() { return *city_; }
    static const CityMap& map() { return *map_; }

    // Throws on an unknown name instead of using ASSERT, which works only in functions that return
    // void. The exception fails the test that asked.
    static const Landmark& landmark(const std::string& name) {
        const Landmark* lm = city().findLandmark(name);
        if (!lm) throw std::runtime_error("no landmark " + name);
        return *lm;
    }

    // Compares on the ground plane only and ignores height. The size is the full extent, and the
    // margin is taken off every side, so a negative one grows the box: with a size of 20, a margin
    // of -0.5 reaches 10.5 from the centre. The comparison is strict, so with no margin a point on
    // the edge is outside.
    static bool insideXZ(const CityBox& b, glm::vec3 p, float margin = 0) {
        return std::abs(p.x - b.centre.x) < b.size.x * 0.5f - margin &&
               std::abs(p.z - b.centre.z) < b.size.z * 0.5f - margin;
    }

private:
    static inline CityMap* map_ = nullptr;
    static inline CityModel* city_ = nullptr;
};

TEST_F(ShippedCity, IsAboutOneAndAHalfKilometresAcross) {
    EXPECT_GE(city().grid.width(), 1300.0f);
    EXPECT_LE(city().grid.width(), 1700.0f);
    EXPECT_GE(city().grid.depth(), 1300.0f);
    EXPECT_LE(city().grid.depth(), 1700.0f);
}

TEST_F(ShippedCity, HasThePlacesMissionsName) {
    for (const char* name : {"Police Station", "City Prison", "Fuel Station", "Crime Scene", "Regal Luxury Hotel",
                             "City Hospital", "City Court", "Mid City Hospital", "Agent Home", "Pizza Shop",
                             "Bus Station", "Plaza", "Departmental Store", "Tennies Court", "City Fork Road",
                             "Hilly Flats", "President Square", "Urban Area", "City Bus Station", "Town Bridge",
                             "Town Center", "Central Park", "Dual Towers", "Malibu Club", "Sky Towers"})
        EXPECT_NE(city().findLandmark(name), nullptr) << name;
    // Free mode picks among several of each.
    EXPECT_GE(city().landmarksOfKind("fuel").size(), 2u);
    EXPECT_GE(city().landmarksOfKind("pizza").size(), 2u);
    EXPECT_GE(city().landmarksOfKind("home").size(), 4u);
}

// Island numbers are compared with the Police Station's, not with fixed values, so the numbering
// may change as long as the court and the City Hospital stay across the water from it.
TEST_F(ShippedCity, CourtAndCityHospitalAreOnTheNextIsland) {
    EXPECT_GE(city().islandCount, 2);
    int home = landmark("Police Station").island;
    EXPECT_NE(landmark("City Court").island, home);
    EXPECT_NE(landmark("City Hospital").island, home);
    EXPECT_EQ(landmark("City Prison").island, home);
    EXPECT_FALSE(city().bridgeDecks.empty());
}

TEST_F(ShippedCity, EveryLaneContinuesWhereItEnds) {
    const auto& lanes = city().lanes.lanes();
    ASSERT_GT(lanes.size(), 100u);
    for (size_t i = 0; i < lanes.size(); ++i) {
        ASSERT_FALSE(lanes[i].next.empty()) << "dead lane end " << i;
        for (int nx : lanes[i].next) {
            ASSERT_GE(nx, 0);
            ASSERT_LT(static_cast<size_t>(nx), lanes.size());
            // A car that moves on to a next lane starts at its first point, so that point has to
            // coincide with the end of this lane.
            EXPECT_LT(glm::length(lanes[static_cast<size_t>(nx)].points.front() - lanes[i].points.back()), 0.01f)
                << "lane " << i << " jumps to lane " << nx;
        }
    }
}

// Two searches are enough to prove that every pair is connected. The backward one shows that each
// lane leads to lane 0 and the forward one that lane 0 leads to each lane, so any trip can be made
// by way of lane 0.
TEST_F(ShippedCity, EveryLaneReachesEveryOther) {
    // Forward and backward search from lane 0: a car can get anywhere and back.
    const auto& lanes = city().lanes.lanes();
    // The next lists turned round: prev[n] holds the lanes that lead into n, which is what the
    // backward search follows.
    std::vector<std::vector<int>> prev(lanes.size());
    for (size_t i = 0; i < lanes.size(); ++i)
        for (int nx : lanes[i].next) prev[static_cast<size_t>(nx)].push_back(static_cast<int>(i));
    for (bool forward : {true, false}) {
        // A lane is marked when it is queued, not when it is taken out, so it enters the queue
        // once and count equals the number of lanes reached.
        std::vector<char> seen(lanes.size(), 0);
        std::queue<int> q;
        q.push(0);
        seen[0] = 1;
        size_t count = 0;
        while (!q.empty()) {
            int l = q.front();
            q.pop();
            ++count;
            for (int nx : forward ? lanes[static_cast<size_t>(l)].next : prev[static_cast<size_t>(l)])
                if (!seen[static_cast<size_t>(nx)]) seen[static_cast<size_t>(nx)] = 1, q.push(nx);
        }
        EXPECT_EQ(count, lanes.size()) << (forward ? "forward" : "backward");
    }
}

TEST_F(ShippedCity, LanesRunOnGroundOrBridgesAndNeverThroughWaterOrBuildings) {
    for (const Lane& lane : city().lanes.lanes())
        for (glm::vec3 p : lane.points) {
            // A lane point may lie exactly on the seam between ground and bridge deck, where the
            // strict comparison would put it outside both. Growing the boxes by 0.01 lets it count
            // as supported, while the water and building checks keep the exact edge.
            bool supported = false;
            for (const CityBox& b : city().groundColliders) supported = supported || insideXZ(b, p, -0.01f);
            for (const CityBox& b : city().bridgeDecks) supported = supported || insideXZ(b, p, -0.01f);
            ASSERT_TRUE(supported) << p.x << "," << p.z;
            for (const CityBox& w : city().waterAreas) ASSERT_FALSE(insideXZ(w, p)) << p.x << "," << p.z;
            for (const BuildingBlock& b : city().buildings) ASSERT_FALSE(insideXZ(b.box, p)) << p.x << "," << p.z;
        }
}

TEST_F(ShippedCity, SidewalksAreClosedLoopsOnThePavement) {
    ASSERT_GT(city().sidewalks.size(), 50u);
    for (const SidewalkLoop& loop : city().sidewalks) {
        // The first point is repeated at the end, so a loop with four corners has five points.
        ASSERT_GE(loop.points.size(), 5u);
        EXPECT_LT(glm::length(loop.points.front() - loop.points.back()), 1e-4f);
        // A loop runs on the road tiles around its block, so even round a single tile each side is
        // longer than one tile and the four together exceed four.
        EXPECT_GT(loop.length, 4 * city().grid.tile);
        for (glm::vec3 p : loop.points) {
            // Half a pavement in from the road tile's edge: on a road tile, well clear of any lane.
            TileCoord t = city().grid.tileAt(p);
            EXPECT_TRUE(map().drivable(t.row, t.col)) << p.x << "," << p.z;
            EXPECT_GT(city().lanes.nearestLane(p).distance, 4.0f) << p.x << "," << p.z;
        }
    }
}

// Each landmark's kerb point must lie on a lane, less than a tile from the entrance. The positive
// dot product puts the entrance on the right of a car that stops there along heading.
TEST_F(ShippedCity, KerbPointsLieOnTheLaneWithTheLandmarkOnTheRight) {
    for (const Landmark& lm : city().landmarks) {
        ASSERT_GE(lm.kerbLane, 0) << lm.name;
        EXPECT_LT(city().lanes.nearestLane(lm.kerbPoint).distance, 0.01f) << lm.name;
        EXPECT_LT(glm::length(lm.kerbPoint - lm.entrance), city().grid.tile) << lm.name;
        EXPECT_GT(glm::dot(rightOf(lm.heading), lm.entrance - lm.kerbPoint), 0.0f) << lm.name;
    }
}

TEST_F(ShippedCity, EveryLandmarkIsReachableFromThePoliceStation) {
    glm::vec3 from = landmark("Police Station").kerbPoint;
    // The station itself is among the landmarks, so a route whose start and end are the same point
    // has to be found as well.
    for (const Landmark& lm : city().landmarks) {
        Route r = city().route(from, lm.kerbPoint);
        ASSERT_TRUE(r.found) << lm.name;
        EXPECT_LT(glm::length(r.points.back() - lm.kerbPoint), 0.05f) << lm.name;
    }
}

// A route is continuous: every point and every segment's middle lies on a lane, it starts and
// ends at the two places, and it is no shorter than the straight line.
void expectDrivable(const CityModel& city, const Route& r, glm::vec3 from, glm::vec3 to) {
    // An ASSERT in a helper leaves only the helper. It protects the front() and back() calls
    // below, but the calling test goes on after it.
    ASSERT_TRUE(r.found);
    ASSERT_GE(r.points.size(), 2u);
    EXPECT_LT(glm::length(r.points.front() - from), 0.05f);
    EXPECT_LT(glm::length(r.points.back() - to), 0.05f);
    float length = 0;
    for (size_t i = 0; i < r.points.size(); ++i) {
        EXPECT_LT(city.lanes.nearestLane(r.points[i]).distance, 0.02f) << "point " << i;
        if (i == 0) continue;
        // Both ends of a segment can lie on lanes while the line between them cuts across a block.
        // The middle point shows such a jump, and its tolerance is wider than that of the points.
        glm::vec3 mid = (r.points[i] + r.points[i - 1]) * 0.5f;
        EXPECT_LT(city.lanes.nearestLane(mid).distance, 0.2f) << "segment " << i;
        length += glm::length(r.points[i] - r.points[i - 1]);
    }
    EXPECT_NEAR(length, r.length, 0.5f);
    EXPECT_GE(length, glm::length(to - from) - 0.01f);
}

TEST_F(ShippedCity, RouteBetweenFarLandmarksIsContinuous) {
    glm::vec3 a = landmark("City Prison").kerbPoint, b = landmark("City Court").kerbPoint;
    Route r = city().route(a, b);
    expectDrivable(city(), r, a, b);
    // The sum of the x and z distances is roughly what a drive along a street grid needs, and the
    // limit allows as much again for detours. For places 600 apart in x and 400 in z the route
    // must stay under 2000.
    EXPECT_LT(r.length, 2.0f * (std::abs(a.x - b.x) + std::abs(a.z - b.z)));
}

TEST_F(ShippedCity, MissionDrivesTakeHalfAMinuteToTwoMinutes) {
    // At a city average of 18 m/s (65 km/h) with corners and traffic.
    const float speed = 18.0f;
    const std::pair<const char*, const char*> legs[] = {
        {"Police Station", "City Prison"},        {"Police Station", "Regal Luxury Hotel"},
        {"Police Station", "City Court"},         {"Regal Luxury Hotel", "City Hospital"},
        {"City Prison", "Mid City Hospital"},     {"City Prison", "City Court"},
        {"Police Station", "Agent Home"},         {"Fuel Station", "Police Station"},
    };
    for (auto [from, to] : legs) {
        Route r = city().route(landmark(from).kerbPoint, landmark(to).kerbPoint);
        ASSERT_TRUE(r.found);
        // At 18 m/s the two limits mean a route of 540 to 2160 metres, so moving a landmark or a
        // bridge on the map can break this test.
        float seconds = r.length / speed;
        EXPECT_GE(seconds, 30.0f) << from << " -> " << to;
        EXPECT_LE(seconds, 120.0f) << from << " -> " << to;
    }
}

TEST_F(ShippedCity, RoadGraphEdgesJoinTheirNodes) {
    const LaneNetwork& net = city().lanes;
    int junctions3 = 0, junctions4 = 0;
    for (const RoadNode& n : net.nodes()) {
        if (n.edges.size() == 3) ++junctions3;
        if (n.edges.size() == 4) ++junctions4;
        // A node with one edge would be a dead end, where a car has no way on. Two edges are
        // allowed and are counted in neither junction total.
        EXPECT_NE(n.edges.size(), 1u) << "dead end at row " << n.tile.row << " col " << n.tile.col;
    }
    EXPECT_GT(junctions3, 10);
    EXPECT_GT(junctions4, 50);
    for (const RoadEdge& e : net.edges()) {
        // The centre line runs from node a to node b, so its first point belongs to a and its last
        // to b.
        EXPECT_LT(glm::length(e.centre.front() - net.nodes()[static_cast<size_t>(e.a)].position), 1e-3f);
        EXPECT_LT(glm::length(e.centre.back() - net.nodes()[static_cast<size_t>(e.b)].position), 1e-3f);
        EXPECT_GE(e.length, city().grid.tile - 1e-3f);
    }
}


// ---- dressing ----

// Distance from p to a loop's polyline, on the ground plane.
float distanceToLoop(const SidewalkLoop& loop, glm::vec3 p) {
    // This start value is what the function returns for a loop with fewer than two points. The
    // loop condition adds to i instead of subtracting from the unsigned size, so an empty list
    // does not wrap round.
    float best = 1e9f;
    for (size_t i = 0; i + 1 < loop.points.size(); ++i) {
        glm::vec2 a(loop.points[i].x, loop.points[i].z), b(loop.points[i + 1].x, loop.points[i + 1].z), q(p.x, p.z);
        glm::vec2 ab = b - a;
        // t is the place along the segment nearest to q, clamped so that a point past an end is
        // measured to that end. For a = (0, 0), b = (10, 0) and q = (12, 3) the quotient is 1.2, t
        // becomes 1 and the distance is about 3.6. A segment of no length uses t = 0, which avoids
        // a division by zero.
        float t = glm::dot(ab, ab) > 0 ? glm::clamp(glm::dot(q - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f) : 0.0f;
        best = std::min(best, glm::length(q - (a + ab * t)));
    }
    return best;
}

TEST_F(ShippedCity, StreetFurnitureStaysClearOfLanesAndWalkers) {
    // Half the widest collider across plus a margin, from a lane's centre: a car in its lane
    // never touches a post, a pump or a parked car.
    const std::map<std::string, float> laneClearance = {{"street_lamp", 2.5f}, {"traffic_light", 2.5f}, {"bench", 2.5f},
                                                        {"bin", 2.5f},         {"hydrant", 2.5f},       {"traffic_sedan", 2.2f},
                                                        {"traffic_hatchback", 2.2f}, {"traffic_van", 2.2f}, {"police_sedan", 2.2f}};
    // Counts the props whose model is in the table, so that the test cannot pass merely because no
    // name matched.
    int checked = 0;
    for (const StreetProp& p : city().props) {
        // Parked cars may stand on the asphalt. Everything else must be off it, including models
        // that the clearance table does not list.
        if (!p.parkedCar) {
            EXPECT_NE(city().surfaceAt(p.position), SurfaceKind::Asphalt) << p.model << " on the road at " << p.position.x << "," << p.position.z;
        }
        auto it = laneClearance.find(p.model);
        if (it == laneClearance.end()) continue;
        ++checked;
        if (!p.parkedCar && city().surfaceAt(p.position) == SurfaceKind::Sidewalk) {
            EXPECT_NEAR(p.position.y, city().style.sidewalkTop, 1e-4f) << p.model << " stands in the pavement, not on it";
        }
        EXPECT_GT(city().lanes.nearestLane(p.position).distance, it->second) << p.model << " at " << p.position.x << "," << p.position.z;
        // Walkers follow these loops, so a prop must stand more than 0.9 from the line itself, not
        // only from its corner points.
        for (const SidewalkLoop& loop : city().sidewalks)
            ASSERT_GT(distanceToLoop(loop, p.position), 0.9f) << p.model << " at " << p.position.x << "," << p.position.z;
        for (const BuildingBlock& b : city().buildings) ASSERT_FALSE(insideXZ(b.box, p.position)) << p.model;
        const TileCoord t = city().grid.tileAt(p.position);
        // A bridge tile need not belong to an island, so props on one are accepted by the kind of
        // their tile.
        EXPECT_TRUE(city().islandAt(p.position) >= 0 || map().kind(t.row, t.col) == TileKind::Bridge)
            << p.model << " over water at " << p.position.x << "," << p.position.z;
    }
    EXPECT_GT(checked, 500);
}

TEST_F(ShippedCity, EveryJunctionHasSignalsAndCrossings) {
    const float T = city().grid.tile;
    for (const RoadNode& n : city().lanes.nodes()) {
        // The mask has one bit for each side where the road goes on, so its bit count is the
        // number of arms. With fewer than three, the tile is a bend or a straight piece and is
        // skipped.
        const int mask = map().roadMask(n.tile.row, n.tile.col);
        if (std::popcount(static_cast<unsigned>(mask)) < 3) continue;
        int lights = 0, stripes = 0;
        std::vector<const StreetProp*> signals;
        // A tile's corner is about 0.71 of a tile from its centre, so a radius of 0.75 takes in
        // lights anywhere on the junction's own tile. For a tile of 20 that is 15 against 14.1.
        for (const StreetProp& p : city().props)
            if (p.model == "traffic_light" && glm::length(p.position - n.position) < T * 0.75f) {
                ++lights;
                signals.push_back(&p);
                // Facing the cars that arrive from its side of the junction, on the street it
                // stands at.
                EXPECT_GT(glm::dot(p.forward, p.position - n.position), 0.0f);
                EXPECT_EQ(p.signalAlongZ, std::abs(p.forward.z) > 0.5f);
            }
        // The lights of a junction run one cycle: never open on both streets at once.
        for (double time = 0; time < SignalTiming{}.cycle(); time += 0.25) {
            bool openZ = false, openX = false;
            for (const StreetProp* p : signals) {
                const bool open = signalColour(time, p->signalOffset, p->signalAlongZ) != SignalColour::Red;
                (p->signalAlongZ ? openZ : openX) |= open;
            }
            ASSERT_FALSE(openZ && openX) << "junction at row " << n.tile.row << " col " << n.tile.col << " at " << time << " s";
        }
        // Crossing stripes are told from other markings by width alone, being wider than a stop
        // line, and the middle of a stripe decides which junction it belongs to. A style with a
        // wider stop line or narrower stripes would upset this count.
        for (const LaneMarking& m : city().markings)
            if (m.width > city().style.stopLineWidth && city().grid.tileAt((m.a + m.b) * 0.5f) == n.tile) ++stripes;
        // One light and five stripes for each arm: a junction of three arms has 3 and 15, one of
        // four arms has 4 and 20.
        EXPECT_EQ(lights, std::popcount(static_cast<unsigned>(mask))) << "junction at row " << n.tile.row << " col " << n.tile.col;
        EXPECT_EQ(stripes, 5 * std::popcount(static_cast<unsigned>(mask))) << "junction at row " << n.tile.row << " col " << n.tile.col;
    }
}

// Pavements are raised with a stone edge along the road, and dropped to it where walkers cross.
TEST_F(ShippedCity, KerbsEdgeEveryPavementAndDropAtEveryCrossing) {
    const float T = city().grid.tile, top = city().style.sidewalkTop;
    ASSERT_GE(top, 0.12f);
    ASSERT_LE(top, 0.15f);
    // Each stone lies on a kerb line: pavement on its inner side, road on its outer.
    ASSERT_GT(city().kerbStones.size(), 200u);
    for (const CityBox& b : city().kerbStones) {
        const bool alongZ = b.size.z > b.size.x;
        const glm::vec3 across = alongZ ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1);
        // The longer side gives the direction of the stone, and step is its full thickness across
        // that. Sampling one step from the middle lands half a thickness beyond each face: for a
        // stone 0.2 thick, 0.1 past it.
        const glm::vec3 mid = b.centre, step = across * (b.size.x < b.size.z ? b.size.x : b.size.z);
        const auto inner = city().surfaceAt(mid - step), outer = city().surfaceAt(mid + step);
        // Which side is the pavement depends on the side of the street, so both orders are
        // accepted, but the two surfaces must differ.
        const bool edge = (inner == SurfaceKind::Sidewalk && outer == SurfaceKind::Asphalt) ||
                          (inner == SurfaceKind::Asphalt && outer == SurfaceKind::Sidewalk);
        EXPECT_TRUE(edge) << "stone at " << b.centre.x << "," << b.centre.z;
        EXPECT_NEAR(b.centre.y + b.size.y * 0.5f, top, 0.02f);
    }
    // Two dropped kerbs at every crossing, one at each end, where its stripes meet the pavement;
    // no stone stands across a crossing's end.
    size_t crossings = 0;
    for (const RoadNode& n : city().lanes.nodes()) {
        const int mask = map().roadMask(n.tile.row, n.tile.col);
        if (std::popcount(static_cast<unsigned>(mask)) < 3) continue;
        for (Dir side : kAllDirs) {
            if (!(mask & dirBit(side))) continue;
            ++crossings;
            const glm::vec3 out = dirVec(side), across = rightOf(out);
            // The crossing lies half a pavement width in from the tile's edge and spans the road
            // between the two pavements. With a tile of 20 and a pavement of 4, its middle is 8
            // from the junction's centre and its ends are 6 to either side.
            const glm::vec3 middle = n.position + out * (T * 0.5f - city().style.sidewalkWidth * 0.5f);
            const float halfRoad = T * 0.5f - city().style.sidewalkWidth;
            for (float s : {-1.0f, 1.0f}) {
                const glm::vec3 end = middle + across * (s * halfRoad);
                int ramps = 0;
                // Ramps are matched on the ground plane only, and their height is checked
                // separately below.
                for (const KerbRamp& r : city().kerbRamps)
                    if (glm::length(glm::vec2(r.kerbPoint.x - end.x, r.kerbPoint.z - end.z)) < 0.05f) {
                        ++ramps;
                        // At the end on the positive side of across, outward must point along the
                        // negative side, back towards the middle of the road. The sign turns over
                        // with s.
                        EXPECT_NEAR(glm::dot(r.outward, across), -s, 1e-4f) << "slopes down into the crossing";
                        EXPECT_NEAR(r.kerbPoint.y, top, 1e-4f);
                    }
                EXPECT_EQ(ramps, 1) << "crossing at row " << n.tile.row << " col " << n.tile.col;
                // Each stone is grown by 0.1 here, so one that stops just short of the crossing's
                // end still counts as standing in it.
                for (const CityBox& b : city().kerbStones)
                    ASSERT_FALSE(insideXZ(b, end, -0.1f)) << "a stone across the crossing at row " << n.tile.row << " col " << n.tile.col;
            }
        }
    }
    // The loop above finds one ramp at each end of each crossing. Equal totals then show that
    // there are no ramps anywhere else.
    EXPECT_EQ(city().kerbRamps.size(), 2 * crossings);
}

// Every block's roof has a parapet on its edge and a few items inside it, none overlapping
// another, and the roofs differ from block to block.
TEST_F(ShippedCity, RoofsHaveAParapetAndItemsInsideIt) {
    // Parapets and buildings are paired by index below, so a difference in number has to stop the
    // test before anything is read.
    ASSERT_EQ(city().parapets.size(), city().buildings.size());
    std::map<RoofItemKind, int> kinds;
    std::map<size_t, int> perBlock;
    for (size_t i = 0; i < city().buildings.size(); ++i) {
        const CityBox& b = city().buildings[i].box;
        const CityBox& p = city().parapets[i];
        // A box is held by its centre, so its top and bottom are half its height away: the
        // parapet's bottom must meet the building's top.
        EXPECT_NEAR(p.centre.y - p.size.y * 0.5f, b.centre.y + b.size.y * 0.5f, 1e-3f) << "stands on its roof";
        EXPECT_NEAR(p.size.y, city().style.parapetHeight, 1e-4f);
        EXPECT_LT(glm::length(glm::vec2(p.centre.x - b.centre.x, p.centre.z - b.centre.z)), 1e-3f);
        EXPECT_NEAR(p.size.x, b.size.x, 1e-3f);
        EXPECT_NEAR(p.size.z, b.size.z, 1e-3f);
    }
    const float wall = city().style.parapetThickness;
    for (size_t n = 0; n < city().roofItems.size(); ++n) {
        const RoofItem& item = city().roofItems[n];
        ++kinds[item.kind];
        const glm::vec3 size = roofItemSize(item.kind);
        // Half the longer side is used in both directions, so the check does not depend on which
        // way the item is turned. An item of 2 by 1 gets a reach of 1.
        const float reach = std::max(size.x, size.z) * 0.5f;
        const BuildingBlock* on = nullptr;
        // The roof is shrunk by the wall and the item's reach, so the whole item has to fit, not
        // just its centre. On a roof 20 wide, with a wall of 0.3 and a reach of 1, the centre must
        // be within 8.7 of the middle.
        for (const BuildingBlock& b : city().buildings)
            if (insideXZ(b.box, item.position, wall + reach)) on = &b;
        ASSERT_NE(on, nullptr) << "roof item " << n << " is not inside a roof's parapet";
        // on points into the buildings array, so the difference from its start is the block's
        // index.
        ++perBlock[size_t(on - city().buildings.data())];
        EXPECT_NEAR(item.position.y, on->box.centre.y + on->box.size.y * 0.5f, 1e-3f);
        // Starting after n compares each pair once and never an item with itself. Reaches of 1 and
        // 0.5 need centres more than 1.5 apart.
        for (size_t o = n + 1; o < city().roofItems.size(); ++o) {
            const RoofItem& other = city().roofItems[o];
            const float apart = glm::length(glm::vec2(other.position.x - item.position.x, other.position.z - item.position.z));
            const glm::vec3 os = roofItemSize(other.kind);
            EXPECT_GT(apart, reach + std::max(os.x, os.z) * 0.5f) << "roof items " << n << " and " << o << " overlap";
        }
    }
    // With 100 buildings, each kind must appear more than 10 times. A kind that never occurs reads
    // as 0 from the map and fails here.
    for (RoofItemKind k : {RoofItemKind::AirConditioner, RoofItemKind::WaterTank, RoofItemKind::StairHut, RoofItemKind::Vent})
        EXPECT_GT(kinds[k], int(city().buildings.size() / 10)) << "kind " << int(k);
    // Only roofs with an item have an entry in perBlock, so its size is the number of furnished
    // roofs: of 100 buildings, more than 90.
    EXPECT_GT(perBlock.size(), city().buildings.size() * 9 / 10) << "most roofs have something on them";
}

TEST_F(ShippedCity, LandmarksShowWhatTheyAreFromTheStreet) {
    // Keyed by landmark kind, with the models that must stand within 25 of the entrance on the
    // ground plane. A kind that is not listed skips the whole loop body, including the building
    // checks at its end.
    const std::map<std::string, std::vector<std::string>> dressing = {
        {"police", {"police_station_front", "police_sedan"}}, {"prison", {"prison_gate", "prison_wall"}},
        {"hospital", {"hospital_front", "hospital_cross"}},   {"court", {"court_front"}},
        {"hotel", {"hotel_front"}},                           {"pizza", {"pizza_shop_front"}},
        {"bus", {"bus_station_shelter"}},                     {"fuel", {"fuel_canopy", "fuel_pump"}}};
    for (const Landmark& lm : city().landmarks) {
        auto it = dressing.find(lm.kind);
        if (it == dressing.end()) continue;
        for (const std::string& model : it->second) {
            bool found = false;
            for (const StreetProp& p : city().props)
                found = found || (p.model == model && glm::length(glm::vec2(p.position.x - lm.entrance.x, p.position.z - lm.entrance.z)) < 25.0f);
            EXPECT_TRUE(found) << lm.name << " has no " << model;
        }
        // Forecourts and yards keep the entrance and the kerb clear of the building.
        ASSERT_GT(lm.height, 0.0f) << lm.name;
        // The negative margin grows the building by 0.5, so the entrance must be clear of the
        // walls by at least that much and not just outside them.
        EXPECT_FALSE(insideXZ(lm.building, lm.entrance, -0.5f)) << lm.name;
        EXPECT_GT(lm.building.size.x, 5.0f) << lm.name;
        EXPECT_GT(lm.building.size.z, 5.0f) << lm.name;
    }
}

} // namespace
} // namespace siren
