// The shipped city: size, connectivity of lanes and sidewalks, landmarks and routes.
#include <gtest/gtest.h>

#include <queue>
#include <string>

#include "game/city/CityMap.h"
#include "game/city/CityModel.h"

namespace siren {
namespace {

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

    static const Landmark& landmark(const std::string& name) {
        const Landmark* lm = city().findLandmark(name);
        if (!lm) throw std::runtime_error("no landmark " + name);
        return *lm;
    }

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
            EXPECT_LT(glm::length(lanes[static_cast<size_t>(nx)].points.front() - lanes[i].points.back()), 0.01f)
                << "lane " << i << " jumps to lane " << nx;
        }
    }
}

TEST_F(ShippedCity, EveryLaneReachesEveryOther) {
    // Forward and backward search from lane 0: a car can get anywhere and back.
    const auto& lanes = city().lanes.lanes();
    std::vector<std::vector<int>> prev(lanes.size());
    for (size_t i = 0; i < lanes.size(); ++i)
        for (int nx : lanes[i].next) prev[static_cast<size_t>(nx)].push_back(static_cast<int>(i));
    for (bool forward : {true, false}) {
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
        ASSERT_GE(loop.points.size(), 5u);
        EXPECT_LT(glm::length(loop.points.front() - loop.points.back()), 1e-4f);
        EXPECT_GT(loop.length, 4 * city().grid.tile);
        for (glm::vec3 p : loop.points) {
            // Half a pavement in from the road tile's edge: on a road tile, well clear of any lane.
            TileCoord t = city().grid.tileAt(p);
            EXPECT_TRUE(map().drivable(t.row, t.col)) << p.x << "," << p.z;
            EXPECT_GT(city().lanes.nearestLane(p).distance, 4.0f) << p.x << "," << p.z;
        }
    }
}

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
    for (const Landmark& lm : city().landmarks) {
        Route r = city().route(from, lm.kerbPoint);
        ASSERT_TRUE(r.found) << lm.name;
        EXPECT_LT(glm::length(r.points.back() - lm.kerbPoint), 0.05f) << lm.name;
    }
}

// A route is continuous: every point and every segment's middle lies on a lane, it starts and
// ends at the two places, and it is no shorter than the straight line.
void expectDrivable(const CityModel& city, const Route& r, glm::vec3 from, glm::vec3 to) {
    ASSERT_TRUE(r.found);
    ASSERT_GE(r.points.size(), 2u);
    EXPECT_LT(glm::length(r.points.front() - from), 0.05f);
    EXPECT_LT(glm::length(r.points.back() - to), 0.05f);
    float length = 0;
    for (size_t i = 0; i < r.points.size(); ++i) {
        EXPECT_LT(city.lanes.nearestLane(r.points[i]).distance, 0.02f) << "point " << i;
        if (i == 0) continue;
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
        EXPECT_NE(n.edges.size(), 1u) << "dead end at row " << n.tile.row << " col " << n.tile.col;
    }
    EXPECT_GT(junctions3, 10);
    EXPECT_GT(junctions4, 50);
    for (const RoadEdge& e : net.edges()) {
        EXPECT_LT(glm::length(e.centre.front() - net.nodes()[static_cast<size_t>(e.a)].position), 1e-3f);
        EXPECT_LT(glm::length(e.centre.back() - net.nodes()[static_cast<size_t>(e.b)].position), 1e-3f);
        EXPECT_GE(e.length, city().grid.tile - 1e-3f);
    }
}

} // namespace
} // namespace siren
