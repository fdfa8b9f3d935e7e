#pragma once
// Hands the city's roads to the vehicle package: the nearest road point (resetting a flipped car,
// standing a fallen bike up), routes along the lanes (the autopilot) and what the ground does to a
// wheel (grass and pavements slow a car; the road is the fast line).
#include <memory>

namespace siren {

class World;
struct CityModel;

void connectCityRoads(World& world, std::shared_ptr<const CityModel> city);

} // namespace siren
