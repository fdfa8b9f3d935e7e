#pragma once
// Pedestrian paths: one closed loop round each city block, along the middle of the pavement
// that borders it. A block is a patch of non-road tiles enclosed by roads; patches that touch the
// map's edge or hold only water get no loop. Walkers go clockwise seen from above, the block on
// their right and the traffic on their left.
#include <glm/glm.hpp>

#include <vector>

namespace siren {

class CityMap;

struct SidewalkLoop {
    std::vector<glm::vec3> points;  // closed: the last point repeats the first
    float length = 0;
};

// inset: metres from the block's edge out to the path (half the pavement width); y: path height.
std::vector<SidewalkLoop> buildSidewalkLoops(const CityMap& map, float inset, float y);

} // namespace siren
