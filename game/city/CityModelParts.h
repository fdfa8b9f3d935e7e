#pragma once
// The steps of CityModel::build, one file each. Internal to game/city.
#include <cstdint>

namespace siren {

class CityMap;
struct CityModel;

void buildGround(const CityMap& map, CityModel& model);     // colliders, water, surfaces
void buildBuildings(const CityMap& map, CityModel& model);  // building blocks and trees
void buildMarkings(const CityMap& map, CityModel& model);   // centre, edge and stop lines, crossings
void buildDressing(const CityMap& map, CityModel& model);   // street furniture and landmark dressing

// Stable per-tile noise, so the city looks the same every run; hashUnit maps it to [0, 1].
uint32_t hashTile(int r, int c, uint32_t salt);
float hashUnit(uint32_t h);

} // namespace siren
