/*
 * Answers path queries straight from the shared city model's lane list: a path id indexes that
 * list unchecked, and the returned references point into the model.
 */
#include "game/city/CityLanePaths.h"

#include "game/city/CityModel.h"

namespace siren {

CityLanePaths::CityLanePaths(std::shared_ptr<const CityModel> city) : city_(std::move(city)) {}

int CityLanePaths::pathCount() const { return static_cast<int>(city_->lanes.lanes().size()); }

const std::vector<Vec3>& CityLanePaths::pathPoints(int path) const {
    return city_->lanes.lanes()[static_cast<size_t>(path)].points;
}

const std::vector<int>& CityLanePaths::nextPaths(int path) const {
    return city_->lanes.lanes()[static_cast<size_t>(path)].next;
}

} // namespace siren
