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
} // namespace

void connectCityRoads(World& world, std::shared_ptr<const CityModel> city) {
    auto* roads = world.system<RoadService>();
    if (!roads || !city) return;
    roads->setQuery(std::make_shared<CityRoadQuery>(city));
    roads->setRouter([city](Vec3 from, Vec3 to) {
        Route r = findRoute(city->lanes, from, to);
        if (!r.found) return std::vector<Vec3>{to};
        r.points.push_back(to);
        return r.points;
    });
}

} // namespace siren
