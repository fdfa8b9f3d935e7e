#pragma once
// Polyline helpers for lanes, sidewalks and routes: building them from tile pieces, measuring,
// sampling and projecting points onto them. Points are on the ground plane (y kept as given).
#include <glm/glm.hpp>

#include <vector>

#include "game/city/CityGrid.h"

namespace siren {

// Appends p unless it repeats the last point; drops the last point when it lies on the straight
// line between its neighbour and p, so long straight runs stay two points.
void appendMerged(std::vector<glm::vec3>& pts, glm::vec3 p);

// The path through one tile for a driver entering with heading `in` and leaving with heading
// `out`, kept `offset` metres to the right of the tile's centre line: a straight, a quarter arc
// round the tile corner (both turns), or, when out is the reverse of in, a U-turn loop round the
// tile centre (dead ends). Starts on the entry edge and ends on the exit edge; appended merged.
void appendTilePiece(std::vector<glm::vec3>& pts, glm::vec3 tileCentre, float tile, Dir in, Dir out,
                     float offset, int arcSegments = 6);

// Cumulative distances: d[0] = 0, d[i] = length up to point i.
std::vector<float> cumulativeLengths(const std::vector<glm::vec3>& pts);

struct PolylineProjection {
    float along = 0;     // distance from the first point to the projected point
    float distance = 0;  // from the query point to the polyline
};

PolylineProjection projectOnPolyline(const std::vector<glm::vec3>& pts, const std::vector<float>& dist,
                                     glm::vec3 p);
glm::vec3 pointAlong(const std::vector<glm::vec3>& pts, const std::vector<float>& dist, float s);
// Unit heading at distance s (the segment's direction; +Z for a degenerate polyline).
glm::vec3 directionAlong(const std::vector<glm::vec3>& pts, const std::vector<float>& dist, float s);
// The part of the polyline between distances s0 <= s1, appended to out (merged).
void appendSlice(const std::vector<glm::vec3>& pts, const std::vector<float>& dist, float s0, float s1,
                 std::vector<glm::vec3>& out);

} // namespace siren
