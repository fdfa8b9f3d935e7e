#include "game/city/CityRoads.h"

#include "engine/core/World.h"
#include "game/city/CityModel.h"
#include "game/city/RoadRouter.h"
#include "packages/vehicle/RoadService.h"

namespace siren {

namespace {
class CityRoadQuery final : public RoadQuery {
public:
    explicit CityRoadQuery(std::shared_ptr<const CityModel> city) : city_(std::move(city)) {}
    std::optional<RoadPoint> nearestRoadPoint(Vec3 near) const override {
        auto n = city_->lanes.nearestLane(near);
        if (n.lane < 0) return std::nullopt;
        const Lane& lane = city_->lanes.lanes()[size_t(n.lane)];
        RoadPoint p;
        p.position = lane.pointAt(n.along);
        Vec3 h = lane.directionAt(n.along);
        h.y = 0;
        p.heading = glm::length(h) > 1e-4f ? glm::normalize(h) : Vec3(0, 0, 1);
        return p;
    }

private:
    std::shared_ptr<const CityModel> city_;
};

// The road is the fast line: pavements, squares and lots are rougher and kerbed, grass and parks
// soft; off the road a car is slower and lets go sooner in a corner.
GroundFeel feelOf(SurfaceKind k) {
    switch (k) {
    case SurfaceKind::Asphalt: return {1.0f, 0.0f};
    case SurfaceKind::Sidewalk: return {0.85f, 1.2f};
    case SurfaceKind::Plaza: return {0.9f, 0.8f};
    case SurfaceKind::Lot: return {0.85f, 1.2f};
    case SurfaceKind::Grass: return {0.5f, 3.0f};
    }
    return {};
}

class CityGroundQuery final : public GroundQuery {
public:
    explicit CityGroundQuery(std::shared_ptr<const CityModel> city) : city_(std::move(city)) {}
    GroundFeel feelAt(Vec3 point) const override {
        // Bridge decks and anything standing above the ground are driven on like the road.
        if (point.y > 0.5f || point.y < -0.5f) return {};
        auto kind = city_->surfaceAt(point);
        return kind ? feelOf(*kind) : GroundFeel{};
    }

private:
    std::shared_ptr<const CityModel> city_;
};
} // namespace

void connectCityRoads(World& world, std::shared_ptr<const CityModel> city) {
    auto* roads = world.system<RoadService>();
    if (!roads || !city) return;
    roads->setQuery(std::make_shared<CityRoadQuery>(city));
    roads->setGround(std::make_shared<CityGroundQuery>(city));
    roads->setRouter([city](Vec3 from, Vec3 to) {
        Route r = findRoute(city->lanes, from, to);
        if (!r.found) return std::vector<Vec3>{to};
        r.points.push_back(to);
        return r.points;
    });
}

} // namespace siren
