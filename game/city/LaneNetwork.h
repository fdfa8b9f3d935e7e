#pragma once
// Traffic lanes and the road graph, built from the city map's road tiles.
//
// Right-hand traffic, one lane per direction. The road graph has a node on every junction tile
// (3 or 4 ways) and dead end, and an edge for every road between two nodes (corners and bridges
// included), measured along the road's centre line. Each edge carries two lanes, one per
// direction, that end at the junction's edge; inside a junction short turn lanes (straight on,
// right and left turns, a U-turn at a dead end) join every arriving lane to every leaving lane
// of another road. Every lane therefore lists at least one lane to continue on: a car that picks
// any `next` lane at each end drives forever.
#include <glm/glm.hpp>

#include <vector>

#include "game/city/CityGrid.h"

namespace siren {

class CityMap;

struct Lane {
    std::vector<glm::vec3> points;  // at least two; a zero-length lane repeats its point
    std::vector<float> distance;    // cumulative length at each point
    float length = 0;
    std::vector<int> next;  // lanes this one continues on, never empty
    int edge = -1;          // road edge it runs along; -1 for a turn inside a junction
    int node = -1;          // junction it turns through; -1 for a road lane
    int twin = -1;          // the other direction of the same road; -1 for turns

    bool isTurn() const { return node >= 0; }
    glm::vec3 pointAt(float s) const;
    glm::vec3 directionAt(float s) const;
};

struct RoadNode {
    TileCoord tile;
    glm::vec3 position;      // tile centre
    std::vector<int> edges;  // edges that end here (a loop road appears twice)
};

struct RoadEdge {
    int a = -1, b = -1;          // nodes at its two ends
    Dir leaveA = Dir::N;         // side of node a it leaves through
    Dir leaveB = Dir::N;         // side of node b it leaves through
    float length = 0;            // node centre to node centre along the centre line
    std::vector<glm::vec3> centre;  // centre line, node centre to node centre
    std::vector<TileCoord> tiles;   // road tiles between the two nodes
    int laneAB = -1, laneBA = -1;
};

class LaneNetwork {
public:
    // laneOffset: metres from the road's centre line to each lane's centre.
    static LaneNetwork build(const CityMap& map, float laneOffset);

    const std::vector<Lane>& lanes() const { return lanes_; }
    const std::vector<RoadNode>& nodes() const { return nodes_; }
    const std::vector<RoadEdge>& edges() const { return edges_; }
    float laneOffset() const { return laneOffset_; }
    const CityGrid& grid() const { return grid_; }

    struct Nearest {
        int lane = -1;
        float along = 0;     // distance along that lane
        float distance = 0;  // from the query point
    };
    // Nearest lane (road lanes and junction turns) to a world point; lane -1 only without lanes.
    Nearest nearestLane(glm::vec3 p) const;
    // Node at a tile, or -1.
    int nodeAt(TileCoord t) const;

private:
    int addLane(Lane lane, std::initializer_list<TileCoord> alsoIn, const std::vector<TileCoord>& tiles);

    CityGrid grid_;
    float laneOffset_ = 3.5f;
    std::vector<Lane> lanes_;
    std::vector<RoadNode> nodes_;
    std::vector<RoadEdge> edges_;
    std::vector<int> nodeIndex_;               // per tile
    std::vector<std::vector<int>> tileLanes_;  // per tile: lanes passing through it
};

} // namespace siren
