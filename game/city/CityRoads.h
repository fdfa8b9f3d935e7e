#pragma once
// Hands the city's roads to the vehicle package: the nearest road point (resetting a flipped car,
// standing a fallen bike up) and routes along the lanes (the autopilot).
#include <memory>

namespace siren {

class World;
struct CityModel;

void connectCityRoads(World& world, std::shared_ptr<const CityModel> city);

} // namespace siren
