/*
 * Turns a checked map into the finished city model and answers lookups on it by name, kind or
 * position. The build fills one model step by step, and later steps read what earlier ones stored:
 * markings follow the lane network, and landmarks need both the lanes and the island numbers. The
 * position lookups read per-tile and per-cell tables, so they cost the same however large the city
 * is.
 */
#include "game/city/CityModel.h"

#include "game/city/CityMap.h"
#include "game/city/CityModelParts.h"

namespace siren {

namespace {

void buildIslands(const CityMap& map, CityModel& m) {
    const CityGrid& g = m.grid;
    m.islandOfTile.assign(static_cast<size_t>(g.rows * g.cols), -1);
    auto at = [&](int r, int c) -> int& { return m.islandOfTile[static_cast<size_t>(r * g.cols + c)]; };
    // Bridges are not land, so two banks joined only by a bridge keep separate island numbers.
    auto land = [&](int r, int c) {
        TileKind k = map.kind(r, c);
        return g.inside(r, c) && k != TileKind::Water && k != TileKind::Bridge;
    };
    std::vector<TileCoord> stack;
    for (int r = 0; r < g.rows; ++r)
        for (int c = 0; c < g.cols; ++c) {
            if (!land(r, c) || at(r, c) >= 0) continue;
            // Ids run from 0 in the order islands are met from the north-west corner, and
            // islandCount ends as their number.
            int id = m.islandCount++;
            at(r, c) = id;
            stack.push_back({r, c});
            while (!stack.empty()) {
                TileCoord t = stack.back();
                stack.pop_back();
                for (Dir d : kAllDirs) {
                    int nr = t.row + dirRow(d), nc = t.col + dirCol(d);
                    if (!land(nr, nc) || at(nr, nc) >= 0) continue;
                    at(nr, nc) = id;
                    stack.push_back({nr, nc});
                }
            }
        }
}

void buildLandmarks(const CityMap& map, CityModel& m) {
    const CityGrid& g = m.grid;
    const float T = g.tile;
    for (const LandmarkDef& def : map.landmarks()) {
        Landmark lm;
        lm.name = def.name;
        lm.kind = def.kind;
        lm.glyph = def.glyph;
        lm.facing = def.facing;
        lm.height = def.height;
        glm::vec3 nw = g.vertex(def.row, def.col), se = g.vertex(def.row + def.rows, def.col + def.cols);
        glm::vec3 mid = (nw + se) * 0.5f;
        // Row 0 is north at +Z, so nw.z is the larger value and both extents come out positive.
        glm::vec3 size{se.x - nw.x, 0.0f, nw.z - se.z};
        lm.footprint = {mid, size};
        if (def.height > 0) {
            float inset = m.style.buildingInset;
            // The inset comes off both sides, and centring at half the height puts the base on y =
            // 0: a 40 m side with a 1 m inset leaves 38 m.
            lm.building = {{mid.x, def.height * 0.5f, mid.z}, {size.x - 2 * inset, def.height, size.z - 2 * inset}};
        }
        glm::vec3 f = dirVec(def.facing);
        // The dot product picks the lot's extent along the facing direction; abs is needed because
        // that direction is negative for south and west.
        lm.entrance = mid + f * (glm::abs(glm::dot(size, f)) * 0.5f);
        // The lane on the landmark's side of the road in front: half a tile out, a lane back.
        glm::vec3 probe = lm.entrance + f * (T * 0.5f - m.style.laneOffset);
        LaneNetwork::Nearest near = m.lanes.nearestLane(probe);
        // Without a lane, kerbLane stays -1 and the other kerb fields keep their defaults.
        if (near.lane >= 0) {
            const Lane& lane = m.lanes.lanes()[static_cast<size_t>(near.lane)];
            lm.kerbLane = near.lane;
            lm.kerbAlong = near.along;
            lm.kerbPoint = lane.pointAt(near.along);
            lm.heading = lane.directionAt(near.along);
        }
        // The footprint is one unbroken rectangle, so its north-west tile gives the island for all
        // of it.
        lm.island = m.islandOfTile[static_cast<size_t>(def.row * g.cols + def.col)];
        m.landmarks.push_back(std::move(lm));
    }
}

} // namespace

CityModel CityModel::build(const CityMap& map, const CityStyle& style) {
    CityModel m;
    m.grid = map.grid();
    m.style = style;
    m.lanes = LaneNetwork::build(map, style.laneOffset);
    buildIslands(map, m);
    buildGround(map, m);
    buildBuildings(map, m);
    buildMarkings(map, m);
    m.sidewalks = buildSidewalkLoops(map, style.sidewalkWidth * 0.5f, style.walkerHeight);
    buildLandmarks(map, m);
    buildDressing(map, m);
    return m;
}

// Exact match, first hit; the pointer refers into the landmarks vector and must not outlive it or
// a change to it.
const Landmark* CityModel::findLandmark(std::string_view name) const {
    for (const Landmark& lm : landmarks)
        if (lm.name == name) return &lm;
    return nullptr;
}

std::vector<const Landmark*> CityModel::landmarksOfKind(std::string_view kind) const {
    std::vector<const Landmark*> out;
    for (const Landmark& lm : landmarks)
        if (lm.kind == kind) out.push_back(&lm);
    return out;
}

std::optional<SurfaceKind> CityModel::surfaceAt(glm::vec3 p) const {
    const float T = grid.tile, sw = style.sidewalkWidth;
    // Measured from the north-west corner, x growing east and z south, to match the column and row
    // order of surfaceCells.
    const float x = p.x + grid.width() * 0.5f, z = grid.depth() * 0.5f - p.z;
    if (x < 0 || z < 0 || x >= grid.width() || z >= grid.depth()) return std::nullopt;
    // Splits each tile into pavement, middle and pavement: with 20 m tiles and 3 m pavements, 38 m
    // along is tile 1, 18 m in, hence cell 5.
    auto cell = [&](float along) {
        int tile = static_cast<int>(along / T);
        float in = along - static_cast<float>(tile) * T;
        return tile * 3 + (in < sw ? 0 : in < T - sw ? 1 : 2);
    };
    const size_t at = static_cast<size_t>(cell(z)) * static_cast<size_t>(grid.cols * 3) + static_cast<size_t>(cell(x));
    if (at >= surfaceCells.size() || surfaceCells[at] < 0) return std::nullopt;
    return static_cast<SurfaceKind>(surfaceCells[at]);
}

int CityModel::islandAt(glm::vec3 p) const {
    TileCoord t = grid.tileAt(p);
    // Before the islands are built the table is empty, and -1 is returned instead of indexing it.
    return islandOfTile.empty() ? -1 : islandOfTile[static_cast<size_t>(t.row * grid.cols + t.col)];
}

} // namespace siren
