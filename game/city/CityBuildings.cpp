// Building blocks and park trees of the city model.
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
