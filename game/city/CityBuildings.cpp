// Building blocks and park trees of the city model, and what reads of a roof from above: a
// parapet round its edge and a few roof items, varied from block to block.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "game/city/CityMap.h"
#include "game/city/CityModel.h"
#include "game/city/CityModelParts.h"
#include "game/city/RectMerge.h"

namespace siren {

// Stable per-tile noise, so the city looks the same every run.
uint32_t hashTile(int r, int c, uint32_t salt) {
    uint32_t h = static_cast<uint32_t>(r) * 73856093u ^ static_cast<uint32_t>(c) * 19349663u ^ salt * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

float hashUnit(uint32_t h) { return static_cast<float>(h & 0xffff) / 65535.0f; }

namespace {

// The parapet: a ring standing on the roof's edge, as wide as the block.
void addParapet(const CityBox& b, const CityStyle& s, std::vector<CityBox>& out) {
    const float top = b.centre.y + b.size.y * 0.5f;
    out.push_back({{b.centre.x, top + s.parapetHeight * 0.5f, b.centre.z}, {b.size.x, s.parapetHeight, b.size.z}});
}

// A few groups of items on the roof, one to each quarter of it at most, picked by the block's own
// hash: most blocks have a stair hut, some a water tank, and rows of air conditioners and vents
// in between.
void addRoofItems(const CityBox& b, const CityStyle& s, std::vector<RoofItem>& out) {
    const uint32_t h = hashTile(static_cast<int>(std::floor(b.centre.x)), static_cast<int>(std::floor(b.centre.z)), 31);
    std::array<RoofItemKind, 4> groups{RoofItemKind::AirConditioner, RoofItemKind::Vent, RoofItemKind::AirConditioner,
                                       RoofItemKind::Vent};
    if (h % 10 < 7) groups[0] = RoofItemKind::StairHut;
    if ((h >> 4) % 3 == 0) groups[1] = RoofItemKind::WaterTank;
    if ((h >> 8) % 4 == 0) groups[3] = RoofItemKind::AirConditioner;
    const int count = 1 + static_cast<int>((h >> 12) % 3); // one to three groups
    const float top = b.centre.y + b.size.y * 0.5f;
    const float clear = s.parapetThickness + 0.6f; // from the roof's edge
    for (int i = 0; i < count; ++i) {
        // Quarters in a turn that starts where the hash says.
        const int q = (i + static_cast<int>((h >> 16) % 4)) % 4;
        const float sx = q & 1 ? 1.0f : -1.0f, sz = q & 2 ? 1.0f : -1.0f;
        const RoofItemKind kind = groups[static_cast<size_t>(i)];
        const bool facingZ = (h >> (20 + i)) & 1;
        const glm::vec3 forward = facingZ ? glm::vec3(0, 0, sz) : glm::vec3(sx, 0, 0);
        // Air conditioners stand in rows of one or two, side by side. (Every item is an object of
        // its own, a few kilobytes each: thousands of them add up.)
        const int n = kind == RoofItemKind::AirConditioner ? 1 + static_cast<int>((h >> (24 + i)) % 2) : 1;
        const glm::vec3 size = roofItemSize(kind);
        const float reach = std::max(size.x, size.z) * 0.5f; // either way round
        const float spacing = 2 * reach + 0.4f;
        const glm::vec3 side = facingZ ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1); // along the row
        const float rowHalf = spacing * float(n - 1) * 0.5f;
        const float reachX = reach + (facingZ ? rowHalf : 0), reachZ = reach + (facingZ ? 0 : rowHalf);
        const float quarterX = b.size.x * 0.25f, quarterZ = b.size.z * 0.25f;
        // Towards the quarter's outer part, clear of the parapet and of the other quarters.
        const float ox = std::min(quarterX * (0.6f + 0.6f * hashUnit(h >> i)), b.size.x * 0.5f - clear - reachX);
        const float oz = std::min(quarterZ * (0.6f + 0.6f * hashUnit(h >> (i + 3))), b.size.z * 0.5f - clear - reachZ);
        if (ox < reachX || oz < reachZ) continue; // a roof too small for it
        const glm::vec3 centre{b.centre.x + sx * ox, top, b.centre.z + sz * oz};
        for (int k = 0; k < n; ++k) out.push_back({kind, centre + side * (spacing * float(k) - rowHalf), forward});
    }
}

} // namespace

void buildBuildings(const CityMap& map, CityModel& m) {
    const CityGrid& g = m.grid;
    const float inset = m.style.buildingInset;

    // Lots come from the map as rectangles of one glyph; each is cut into buildings at most two
    // tiles a side, their heights varied a little round the class height, so a block reads as
    // several buildings rather than one slab.
    std::vector<int> labels(static_cast<size_t>(g.rows * g.cols), -1);
    for (int r = 0; r < g.rows; ++r)
        for (int c = 0; c < g.cols; ++c)
            if (map.kind(r, c) == TileKind::Building)
                labels[static_cast<size_t>(r * g.cols + c)] = static_cast<unsigned char>(map.tile(r, c).glyph);
    auto cuts = [](int n) {
        std::vector<int> sizes(static_cast<size_t>(n / 2), 2);
        if (n % 2) sizes.push_back(1);
        return sizes;
    };
    for (const CellRect& lot : mergeCells(g.rows, g.cols, labels)) {
        const Tile& t = map.tile(lot.row, lot.col);
        int r0 = lot.row;
        for (int h : cuts(lot.rows)) {
            int c0 = lot.col;
            for (int w : cuts(lot.cols)) {
                glm::vec3 nw = g.vertex(r0, c0), se = g.vertex(r0 + h, c0 + w);
                float height = t.height * (0.85f + 0.3f * hashUnit(hashTile(r0, c0, 5)));
                BuildingBlock b;
                b.box.centre = {(nw.x + se.x) * 0.5f, height * 0.5f, (nw.z + se.z) * 0.5f};
                b.box.size = {se.x - nw.x - 2 * inset, height, nw.z - se.z - 2 * inset};
                b.heightClass = t.heightClass;
                b.colour = 1 + static_cast<int>(hashTile(r0, c0, 1) % 6);
                m.buildings.push_back(b);
                addParapet(b.box, m.style, m.parapets);
                addRoofItems(b.box, m.style, m.roofItems);
                c0 += w;
            }
            r0 += h;
        }
    }

    // A tree on most park tiles, jittered inside the tile.
    for (int r = 0; r < g.rows; ++r)
        for (int c = 0; c < g.cols; ++c) {
            if (map.kind(r, c) != TileKind::Park) continue;
            uint32_t h = hashTile(r, c, 2);
            if (h % 5 == 0) continue;
            Tree tree;
            float span = g.tile * 0.5f - 4.0f;
            tree.base = g.tileCentre(r, c) + glm::vec3((hashUnit(h) * 2 - 1) * span, 0, (hashUnit(h >> 16) * 2 - 1) * span);
            tree.height = 6.0f + 3.0f * hashUnit(hashTile(r, c, 3));
            tree.crownRadius = 2.0f + 1.0f * hashUnit(hashTile(r, c, 4));
            tree.species = static_cast<TreeSpecies>(hashTile(r, c, 6) % 3 == 0 ? 1 : 0); // broadleaf, some pines
            m.trees.push_back(tree);
        }
}

} // namespace siren
