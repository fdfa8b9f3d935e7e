#pragma once
// Shortest drive between two world points over the lane network (A*, straight-line heuristic).
//
// The route starts at the lane nearest `from` (either direction of that road, so the driver may
// have to turn round) and ends at the lane nearest `to`: a landmark's kerb point lies on the lane
// on its own side, so a route there ends at the kerb, with the landmark on the right. The polyline
// follows lane centres, junction turns included: what the autopilot steers along and what the
// minimap draws.
#include <glm/glm.hpp>

#include <optional>
#include <vector>

namespace siren {

class LaneNetwork;

struct Route {
    bool found = false;
    std::vector<glm::vec3> points;
    std::vector<int> lanes;  // lanes driven, in order (first and last partly)
    float length = 0;
};

// With a heading (the driver's forward), the route starts on the lane going that way, so a car
// already driving is not told to turn round; without one, either direction may start it.
Route findRoute(const LaneNetwork& net, glm::vec3 from, glm::vec3 to, std::optional<glm::vec3> heading = {});

} // namespace siren
