#pragma once
// The steps of CityModel::build, one file each. Internal to game/city.
namespace siren {

class CityMap;
struct CityModel;

void buildGround(const CityMap& map, CityModel& model);     // colliders, water, surfaces
void buildBuildings(const CityMap& map, CityModel& model);  // building blocks and trees
void buildMarkings(const CityMap& map, CityModel& model);   // centre, edge and stop lines

} // namespace siren
