// Street furniture and landmark dressing of the city model, laid out from the tile map so that
// every street and landmark gets it:
//   straight streets  lamps every third tile on the two pavements in turn, benches, bins, hydrants,
//                     parked cars in the kerb strip (never in front of a landmark's entrance)
//   junctions         a traffic light on the near right corner of every approach, the junction's
//                     lights sharing one start in the signal cycle
//   bridges           lamps along the railings
//   plazas and parks  palms or broadleaf trees, benches and lamps on the open lots
//   landmarks         their frontage on the building's face (police station with its cars on a
//                     forecourt, prison wall and gate round a front yard, hospital and its roof
//                     cross, court, hotel, pizza shop, bus station shelter, fuel canopy and pumps
//                     on a forecourt)
// Positions: a tile's pavement is its outer sidewalkWidth on every side without road; the kerb
// strip is the outer part of the road just inside the edge line.
#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>
#include <string>
#include <string_view>

#include "game/city/CityMap.h"
#include "game/city/CityModel.h"
#include "game/city/CityModelParts.h"
#include "game/city/TrafficSignals.h"

namespace siren {

namespace {

constexpr int kParkedCarColours = 9;
constexpr int kKerbClear = 3; // tiles round a landmark's entrance without parked cars
const char* const kParkedCarModels[] = {"traffic_sedan", "traffic_hatchback", "traffic_van"};

// Colliders for what a car should stop at: pumps, walls, parked cars. Lamp and signal posts have
// none: cars cutting a corner or dodging a halted car run over the kerb's edge where they stand.
constexpr glm::vec3 kPumpCollider{0.9f, 2.0f, 0.6f};
constexpr glm::vec3 kParkedCarCollider{1.8f, 1.5f, 4.5f};
constexpr glm::vec3 kPrisonWallCollider{10.0f, 6.5f, 1.0f};
constexpr float kPrisonWallLength = 10.0f, kPrisonGateWidth = 16.0f;

struct Dresser {
    const CityMap& map;
    CityModel& m;
    float T;

    void add(const char* model, glm::vec3 at, glm::vec3 forward, glm::vec3 collider = glm::vec3(0)) {
        StreetProp p;
        p.model = model;
        p.position = at;
        // Street furniture stands on the raised pavement (frontages and cars on the lot and road).
        static const std::string_view kFurniture[] = {"street_lamp", "traffic_light", "bench", "bin", "hydrant"};
        if (std::find(std::begin(kFurniture), std::end(kFurniture), model) != std::end(kFurniture) && onPavement(at))
            p.position.y = m.style.sidewalkTop;
        p.forward = forward;
        p.collider = collider;
        m.props.push_back(std::move(p));
    }

    bool onPavement(glm::vec3 p) const { return m.surfaceAt(p) == SurfaceKind::Sidewalk; }

    void streets() {
        // Road tiles near a landmark's entrance stay clear of parked cars: drivers pull in to the
        // kerb there, and the player's car starts at one.
        std::vector<bool> entrance(static_cast<size_t>(m.grid.rows * m.grid.cols), false);
        for (const LandmarkDef& lm : map.landmarks())
            for (TileCoord t : map.entranceRoadTiles(lm))
                for (int dr = -kKerbClear; dr <= kKerbClear; ++dr)
                    for (int dc = -kKerbClear; dc <= kKerbClear; ++dc)
                        if (m.grid.inside(t.row + dr, t.col + dc))
                            entrance[static_cast<size_t>((t.row + dr) * m.grid.cols + t.col + dc)] = true;

        for (int r = 0; r < m.grid.rows; ++r)
            for (int c = 0; c < m.grid.cols; ++c) {
                if (!map.drivable(r, c)) continue;
                const int mask = map.roadMask(r, c);
                const glm::vec3 centre = m.grid.tileCentre(r, c);
                if (std::popcount(static_cast<unsigned>(mask)) >= 3) {
                    junction({r, c}, centre, mask);
                    continue;
                }
                const bool straight = mask == (dirBit(Dir::N) | dirBit(Dir::S)) || mask == (dirBit(Dir::E) | dirBit(Dir::W));
                if (!straight) continue;
                if (map.kind(r, c) == TileKind::Bridge) {
                    if ((r + c) % 2 == 0) bridgeLamps(centre, mask);
                    continue;
                }
                straightStreet(r, c, centre, mask, entrance[static_cast<size_t>(r * m.grid.cols + c)]);
            }
    }

    // A light for every approach, on the right of the cars arriving. The junctions start their
    // cycles at scattered times, so a drive down a street meets reds and greens.
    void junction(TileCoord tile, glm::vec3 centre, int mask) {
        const float offset = hashUnit(hashTile(tile.row, tile.col, 23)) * SignalTiming{}.cycle();
        for (Dir d : kAllDirs) {
            if (!(mask & dirBit(d))) continue;
            // Cars arriving from d see the light on their right as they reach the junction.
            const glm::vec3 out = dirVec(d);
            // On the corner's kerb, clear of the walkers going round it.
            const float corner = T * 0.5f - m.style.sidewalkWidth + 0.4f;
            const glm::vec3 at = centre + out * corner + rightOf(-out) * corner;
            if (!onPavement(at)) continue;
            add("traffic_light", at, out);
            m.props.back().signalAlongZ = d == Dir::N || d == Dir::S;
            m.props.back().signalOffset = offset;
        }
    }

    void bridgeLamps(glm::vec3 centre, int mask) {
        for (Dir d : kAllDirs) {
            if (mask & dirBit(d)) continue;
            const glm::vec3 n = dirVec(d);
            add("street_lamp", centre + n * (T * 0.5f - m.style.railingThickness - 0.4f), -n);
        }
    }

    void straightStreet(int r, int c, glm::vec3 centre, int mask, bool inFrontOfEntrance) {
        const uint32_t h = hashTile(r, c, 11);
        const float kerb = T * 0.5f - m.style.sidewalkWidth; // from the tile's centre
        bool first = true;
        for (Dir d : kAllDirs) {
            if (mask & dirBit(d)) continue;
            const glm::vec3 n = dirVec(d);      // towards this pavement
            const glm::vec3 along = rightOf(n); // along the street
            if (!onPavement(centre + n * (kerb + 1.0f))) continue;
            // Lamps every third tile, on the two sides in turn.
            const bool lampSide = ((r + c) / 3 + (d == Dir::N || d == Dir::E ? 0 : 1)) % 2 == 0;
            if ((r + c) % 3 == 0 && lampSide) {
                add("street_lamp", centre + n * (kerb + 0.4f), -n);
            } else if (first) {
                // Benches against the lot's edge, clear of the walkers on the pavement's middle.
                if (h % 12 == 0) add("bench", centre + n * (T * 0.5f - 0.45f) + along * 3.0f, -n);
                if (h % 10 == 1) add("bin", centre + n * (kerb + 0.4f) - along * 2.0f, -n);
            }
            if (h % 31 == 3 && first) add("hydrant", centre + n * (kerb + 0.4f) + along * 6.0f, -n);
            // A parked car on one side of one street tile in thirty, facing the way that side drives.
            if (first && !inFrontOfEntrance && (h >> 4) % 30 == 0) {
                const glm::vec3 travel = -along;
                add(kParkedCarModels[(h >> 8) % 3], centre + n * (m.style.edgeLineOffset - 0.5f), travel, kParkedCarCollider);
                m.props.back().paint = static_cast<int>((h >> 12) % kParkedCarColours);
                m.props.back().parkedCar = true;
            }
            first = false;
        }
    }

    // ---- landmarks ----

    // Depth of the lot along its facing direction, and its width across it.
    static float lotDepth(const Landmark& lm) { return glm::abs(glm::dot(lm.footprint.size, dirVec(lm.facing))); }
    static float lotWidth(const Landmark& lm) { return glm::abs(glm::dot(lm.footprint.size, rightOf(dirVec(lm.facing)))); }

    void landmark(Landmark& lm) {
        const glm::vec3 f = dirVec(lm.facing);
        const std::string& k = lm.kind;
        if (k == "police") {
            // A forecourt with two patrol cars parked nose in, either side of the porch (the kerb
            // stays clear: the player's car starts there).
            const float forecourt = 7.0f;
            if (shrinkToBack(lm, f, forecourt)) {
                add("police_station_front", lm.entrance - f * forecourt, f);
                for (float side : {-1.0f, 1.0f}) {
                    add("police_sedan", lm.entrance - f * 3.6f + rightOf(f) * (12.0f * side), -f, kParkedCarCollider);
                    m.props.back().parkedCar = true;
                }
            } else {
                frontage(lm, f, "police_station_front", 4.11f);
            }
        } else if (k == "hospital") {
            const glm::vec3 face = frontage(lm, f, "hospital_front", 6.43f);
            add("hospital_cross", face - f * 0.5f + glm::vec3(0, lm.height, 0), f);
        } else if (k == "court") {
            frontage(lm, f, "court_front", 6.4f);
        } else if (k == "hotel") {
            frontage(lm, f, "hotel_front", 6.08f);
        } else if (k == "pizza") {
            frontage(lm, f, "pizza_shop_front", 1.9f);
        } else if (k == "bus") {
            add("bus_station_shelter", lm.entrance, f);
        } else if (k == "fuel") {
            fuelStation(lm, f);
        } else if (k == "prison") {
            prison(lm, f);
        } else if (lm.height <= 0 && (k == "plaza" || k == "park")) {
            openLot(lm);
        }
    }

    // A frontage standing `depth` out from the building's face. Porches and canopies deeper than
    // the gap to the kerb push the building back, so that nothing of them stands on the road.
    // Returns the point on the face where it stands.
    glm::vec3 frontage(Landmark& lm, glm::vec3 f, const char* model, float depth) {
        const float room = m.style.buildingInset + m.style.sidewalkWidth - 0.4f;
        float setBack = m.style.buildingInset;
        if (depth > room && shrinkToBack(lm, f, setBack + depth - room)) setBack += depth - room;
        const glm::vec3 face = lm.entrance - f * setBack;
        add(model, face, f);
        return face;
    }

    // The shop stands at the back of the lot; the canopy and its pumps on the forecourt in front.
    void fuelStation(Landmark& lm, glm::vec3 f) {
        const float forecourt = 16.0f;
        if (!shrinkToBack(lm, f, forecourt)) return;
        const glm::vec3 canopy = lm.entrance - f * (forecourt * 0.5f);
        add("fuel_canopy", canopy, f);
        for (float x : {-3.5f, 3.5f}) add("fuel_pump", canopy + rightOf(f) * x, f, kPumpCollider);
    }

    // A walled yard in front of the prison block: the gate in the middle of the front wall.
    void prison(Landmark& lm, glm::vec3 f) {
        const float yard = 12.0f;
        if (!shrinkToBack(lm, f, yard)) return;
        const glm::vec3 s = rightOf(f);
        const float halfWidth = lotWidth(lm) * 0.5f - 0.5f;
        const glm::vec3 front = lm.entrance - f * 0.5f;
        add("prison_gate", front, f);
        // Front wall either side of the gate, then the yard's two sides back to the block.
        auto wall = [&](glm::vec3 from, glm::vec3 to, glm::vec3 facing) {
            const float length = glm::length(to - from);
            const int n = std::max(1, static_cast<int>(std::ceil(length / kPrisonWallLength - 0.05f)));
            const glm::vec3 dir = (to - from) / length;
            // Evenly spaced segments, overlapping a little where the run is not a whole number.
            for (int i = 0; i < n; ++i) {
                float t = n == 1 ? 0.5f * length : kPrisonWallLength * 0.5f + (length - kPrisonWallLength) * float(i) / float(n - 1);
                add("prison_wall", from + dir * t, facing, kPrisonWallCollider);
            }
        };
        for (float side : {-1.0f, 1.0f}) {
            wall(front + s * (side * kPrisonGateWidth * 0.5f), front + s * (side * halfWidth), f);
            const glm::vec3 corner = front + s * (side * halfWidth);
            wall(corner - f * 0.5f, front + s * (side * halfWidth) - f * (yard - 0.5f), s * side);
        }
    }

    // Cuts a landmark's building back from its face by `depth`; false (unchanged) when the lot is
    // too shallow to keep a building of some depth behind it.
    bool shrinkToBack(Landmark& lm, glm::vec3 f, float depth) {
        if (lm.height <= 0) return false;
        const float inset = m.style.buildingInset;
        const float full = lotDepth(lm) - 2 * inset;
        const float kept = full - (depth - inset);
        if (kept < 6.0f) return false;
        const glm::vec3 af = glm::abs(f);
        lm.building.size = lm.building.size * (glm::vec3(1) - af) + af * kept;
        lm.building.centre -= f * ((full - kept) * 0.5f);
        return true;
    }

    // Trees, benches and a lamp on each tile of an open lot, clear of the entrance.
    void openLot(const Landmark& lm) {
        const glm::vec3 lo = lm.footprint.centre - lm.footprint.size * 0.5f;
        const int cols = static_cast<int>(lm.footprint.size.x / T + 0.5f), rows = static_cast<int>(lm.footprint.size.z / T + 0.5f);
        for (int i = 0; i < cols; ++i)
            for (int j = 0; j < rows; ++j) {
                const glm::vec3 c = lo + glm::vec3((float(i) + 0.5f) * T, 0, (float(j) + 0.5f) * T);
                if (glm::length(c - lm.entrance) < 9.0f) continue;
                const uint32_t h = hashTile(i, j, 17 + static_cast<uint32_t>(lm.glyph));
                Tree tree;
                tree.base = c + glm::vec3(4.0f, 0, 4.0f);
                tree.height = 6.5f + 1.5f * hashUnit(h);
                tree.crownRadius = 2.2f;
                tree.species = lm.kind == "plaza" ? TreeSpecies::Palm : TreeSpecies::Broadleaf;
                m.trees.push_back(tree);
                add("bench", c + glm::vec3(-3.0f, 0, (i + j) % 2 ? -2.0f : 2.0f), {0, 0, (i + j) % 2 ? 1.0f : -1.0f});
                if ((i + j) % 2 == 0) add("street_lamp", c + glm::vec3(-6.0f, 0, 5.0f), {1, 0, 0});
            }
    }
};

} // namespace

void buildDressing(const CityMap& map, CityModel& model) {
    Dresser d{map, model, model.grid.tile};
    d.streets();
    for (Landmark& lm : model.landmarks) d.landmark(lm);
}

} // namespace siren
