// Building blocks and park trees of the city model.
#include <cstdint>

#include "game/city/CityMap.h"
#include "game/city/CityModel.h"
#include "game/city/CityModelParts.h"
#include "game/city/RectMerge.h"

namespace siren {

namespace {

// Stable per-tile noise, so the city looks the same every run.
uint32_t hashTile(int r, int c, uint32_t salt) {
    uint32_t h = static_cast<uint32_t>(r) * 73856093u ^ static_cast<uint32_t>(c) * 19349663u ^ salt * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

float unit(uint32_t h) { return static_cast<float>(h & 0xffff) / 65535.0f; }

} // namespace

void buildBuildings(const CityMap& map, CityModel& m) {
    const CityGrid& g = m.grid;
    const float inset = m.style.buildingInset;

    // One box per run of same-glyph building tiles (the map draws lots as rectangles).
    std::vector<int> labels(static_cast<size_t>(g.rows * g.cols), -1);
    for (int r = 0; r < g.rows; ++r)
        for (int c = 0; c < g.cols; ++c)
            if (map.kind(r, c) == TileKind::Building)
                labels[static_cast<size_t>(r * g.cols + c)] = static_cast<unsigned char>(map.tile(r, c).glyph);
    for (const CellRect& rect : mergeCells(g.rows, g.cols, labels)) {
        const Tile& t = map.tile(rect.row, rect.col);
        glm::vec3 nw = g.vertex(rect.row, rect.col), se = g.vertex(rect.row + rect.rows, rect.col + rect.cols);
        BuildingBlock b;
        b.box.centre = {(nw.x + se.x) * 0.5f, t.height * 0.5f, (nw.z + se.z) * 0.5f};
        b.box.size = {se.x - nw.x - 2 * inset, t.height, nw.z - se.z - 2 * inset};
        b.heightClass = t.heightClass;
        b.colour = 1 + static_cast<int>(hashTile(rect.row, rect.col, 1) % 6);
        m.buildings.push_back(b);
    }

    // A tree on most park tiles, jittered inside the tile.
    for (int r = 0; r < g.rows; ++r)
        for (int c = 0; c < g.cols; ++c) {
            if (map.kind(r, c) != TileKind::Park) continue;
            uint32_t h = hashTile(r, c, 2);
            if (h % 5 == 0) continue;
            Tree tree;
            float span = g.tile * 0.5f - 4.0f;
            tree.base = g.tileCentre(r, c) + glm::vec3((unit(h) * 2 - 1) * span, 0, (unit(h >> 16) * 2 - 1) * span);
            tree.height = 6.0f + 3.0f * unit(hashTile(r, c, 3));
            tree.crownRadius = 2.0f + 1.0f * unit(hashTile(r, c, 4));
            m.trees.push_back(tree);
        }
}

} // namespace siren
