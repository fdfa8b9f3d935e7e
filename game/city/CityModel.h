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
    float sidewalkTop = 0.14f;   // raised pavements: the kerb's height above the road
    // Walkers' feet, below the pavement's top for now: with walkers at the kerb's height the
    // autopilot's long drives across town (with today's traffic) run over their time limits.
    float walkerHeight = 0.05f;
    float kerbStoneWidth = 0.3f; // the light stone edge along a pavement's kerb
    float kerbRampDepth = 0.8f;  // a dropped kerb at a crossing reaches this far into the road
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
    float parapetHeight = 0.7f;   // above the roof
    float parapetThickness = 0.7f; // at most (the renderer's ring is 1.8 % of the roof's width)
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

// A dropped kerb where a crossing meets a pavement: a slab sloping from the pavement's top at the
// kerb line down to the road, `depth` out into it, `length` along the kerb.
struct KerbRamp {
    glm::vec3 kerbPoint{0}; // middle of its top edge, on the kerb line at the pavement's top
    glm::vec3 outward{0};   // horizontal, from the pavement into the road
    float length = 0;
    float depth = 0;
};

// What stands on a roof, read from above: each stands on `position` (the roof's top) with its
// front towards `forward`. Sizes are the renderer's models' (CityModels.cpp), see kRoofItemSize.
enum class RoofItemKind { AirConditioner, WaterTank, StairHut, Vent };

struct RoofItem {
    RoofItemKind kind = RoofItemKind::Vent;
    glm::vec3 position{0};
    glm::vec3 forward{0, 0, 1};
};

// Width (x), height and depth (z) of each roof item, in metres, facing +Z.
inline glm::vec3 roofItemSize(RoofItemKind k) {
    switch (k) {
    case RoofItemKind::AirConditioner: return {1.6f, 1.1f, 1.2f};
    case RoofItemKind::WaterTank: return {2.6f, 3.4f, 2.6f};
    case RoofItemKind::StairHut: return {5.2f, 3.0f, 3.6f};
    case RoofItemKind::Vent: return {0.6f, 0.9f, 0.6f};
    }
    return {1, 1, 1};
}

struct BuildingBlock {
    CityBox box;
    int heightClass = 1;  // 1..6 from the legend
    int colour = 1;       // 1..6, varied from block to block
};

enum class TreeSpecies { Broadleaf, Pine, Palm };

struct Tree {
    glm::vec3 base{0};
    float height = 7;
    float crownRadius = 2.5f;
    TreeSpecies species = TreeSpecies::Broadleaf;
};

// A piece of street furniture or landmark dressing: a model file under assets/models, standing on
// `position` with its front (+Z) towards `forward`, scaled evenly by `scale`.
struct StreetProp {
    std::string model;
    glm::vec3 position{0};
    glm::vec3 forward{0, 0, 1};
    float scale = 1;
    glm::vec3 collider{0};  // a static box of this size standing on the position; zero for none
    int paint = -1;         // parked cars: index into the parked-car colours
    bool signalAlongZ = false; // traffic lights: on the street along Z (else along X)
    float signalOffset = 0;    // traffic lights: their junction's start in the cycle, seconds
    bool parkedCar = false; // its lights are off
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
    std::vector<CityBox> kerbStones;       // along every pavement edge that meets the road
    std::vector<KerbRamp> kerbRamps;       // dropped kerbs, at both ends of every crossing
    std::vector<BuildingBlock> buildings;
    std::vector<CityBox> parapets;         // the low wall round every block's roof, one a block
    std::vector<RoofItem> roofItems;       // air conditioners, water tanks, stair huts, vents
    std::vector<Tree> trees;
    std::vector<StreetProp> props;        // lamps, signals, benches, parked cars, landmark frontages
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
