#pragma once
// Everything the city is made of, as plain data built from a CityMap: boxes for colliders and
// meshes, the traffic lanes and road graph, the pedestrian loops and the named landmarks.
// Coordinates as in CityGrid.h: metres, Y up, map centred on the origin, north (map row 0) +Z,
// east +X; the ground's top is y = 0.
#include <glm/glm.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/city/CityGrid.h"
#include "game/city/LaneNetwork.h"
#include "game/city/RoadRouter.h"
#include "game/city/SidewalkPaths.h"

namespace siren {

class CityMap;

// Measurements of the streets, in metres.
struct CityStyle {
    float laneOffset = 3.5f;     // road centre line to a lane's centre
    float sidewalkWidth = 3.0f;  // pavement inside each road tile, along its non-road sides
    float sidewalkTop = 0.05f;   // pavement slabs sit this much above the road
    float slabThickness = 0.3f;  // visible ground cover; colliders lie under it, meshes below it
    float buildingInset = 1.0f;  // gap between a building and its lot's edge
    float groundDepth = 6.0f;    // land colliders reach down to the river bed
    float waterSurface = -0.8f;  // top of the water surface mesh
    float waterTriggerTop = -0.4f;
    float deckThickness = 1.0f;
    float railingHeight = 1.1f;
    float railingThickness = 0.4f;
    float markingWidth = 0.25f;
    float stopLineWidth = 0.5f;
    float edgeLineOffset = 6.5f;  // edge lines, from the centre line
};

// Axis-aligned box.
struct CityBox {
    glm::vec3 centre{0};
    glm::vec3 size{0};
};

enum class SurfaceKind { Asphalt, Sidewalk, Grass, Plaza, Lot };

struct SurfaceSlab {
    CityBox box;  // top at y = 0 (pavement: sidewalkTop)
    SurfaceKind kind = SurfaceKind::Asphalt;
};

struct BuildingBlock {
    CityBox box;
    int heightClass = 1;  // 1..6 from the legend
    int colour = 1;       // 1..6, varied from block to block
};

struct Tree {
    glm::vec3 base{0};
    float height = 7;
    float crownRadius = 2.5f;
};

enum class MarkingColour { White, Yellow };

// A painted line on the road: a thin strip from a to b (on the ground plane).
struct LaneMarking {
    glm::vec3 a{0}, b{0};
    float width = 0.25f;
    MarkingColour colour = MarkingColour::White;
};

struct Landmark {
    std::string name;
    std::string kind;
    char glyph = 0;
    Dir facing = Dir::N;
    CityBox footprint;       // the whole lot, ground level
    float height = 0;        // building height; 0 for an open lot
    CityBox building;        // when height > 0
    glm::vec3 entrance{0};   // middle of the facing side of the lot
    glm::vec3 kerbPoint{0};  // on the lane in front, the landmark on the driver's right
    glm::vec3 heading{0};    // direction of that lane at the kerb point
    int kerbLane = -1;
    float kerbAlong = 0;
    int island = 0;          // which island it stands on
};

struct CityModel {
    CityGrid grid;
    CityStyle style;

    std::vector<CityBox> groundColliders;  // land, top at 0, down to -groundDepth
    std::vector<CityBox> bridgeDecks;      // drivable decks over water
    std::vector<CityBox> railings;         // along the bridges' open sides
    std::vector<CityBox> waterAreas;       // trigger volumes (tag "water")
    std::vector<CityBox> waterSurfaces;    // the visible water, under bridges too
    std::vector<CityBox> riverBeds;        // floor under water and bridges
    std::vector<SurfaceSlab> surfaces;     // visible ground: roads, pavements, grass, lots
    std::vector<BuildingBlock> buildings;
    std::vector<Tree> trees;
    std::vector<LaneMarking> markings;
    std::vector<Landmark> landmarks;
    std::vector<SidewalkLoop> sidewalks;
    LaneNetwork lanes;
    int islandCount = 0;

    static CityModel build(const CityMap& map, const CityStyle& style = {});

    const Landmark* findLandmark(std::string_view name) const;
    std::vector<const Landmark*> landmarksOfKind(std::string_view kind) const;
    Route route(glm::vec3 from, glm::vec3 to, std::optional<glm::vec3> heading = {}) const {
        return findRoute(lanes, from, to, heading);
    }
    // Island under a point; -1 over water or a bridge.
    int islandAt(glm::vec3 p) const;
    // The visible ground under a point, as the surfaces lay it out (a road's edges are pavement);
    // nothing over water or off the map.
    std::optional<SurfaceKind> surfaceAt(glm::vec3 p) const;

    std::vector<int> islandOfTile;  // per tile, -1 for water and bridges
    // The surfaces' grid: three cells a tile each way (pavement, middle, pavement), row by row from
    // the north-west corner; a SurfaceKind, or -1 over water.
    std::vector<int8_t> surfaceCells;
};

} // namespace siren
