// Ground, water and bridges of the city model, and the kerbs: raised pavements with a stone edge
// along the road, dropped to the road where a crossing meets them.
#include <algorithm>
#include <bit>
#include <map>
#include <tuple>

#include "game/city/CityMap.h"
#include "game/city/CityModel.h"
#include "game/city/CityModelParts.h"
#include "game/city/RectMerge.h"

namespace siren {

namespace {

// A box over tiles [row, row+rows) x [col, col+cols) between heights y0 and y1.
CityBox tileBox(const CityGrid& g, const CellRect& r, float y0, float y1) {
    glm::vec3 nw = g.vertex(r.row, r.col), se = g.vertex(r.row + r.rows, r.col + r.cols);
    return {{(nw.x + se.x) * 0.5f, (y0 + y1) * 0.5f, (nw.z + se.z) * 0.5f},
            {se.x - nw.x, y1 - y0, nw.z - se.z}};
}

enum TileLabel { kLand = 0, kBridge = 1, kWater = 2 };

// A pavement cell's side that meets the road, on the fine grid of buildGround: the side's line
// (x or z, world) and its extent along the line.
struct KerbSide {
    int dir;    // Dir as an int: which side of the pavement cell (the road lies that way)
    float line; // world x (E, W) or z (N, S) of the kerb line
    float from, to;
};

// Kerb stones along the kerb lines, each straight run one stone strip.
void addKerbStones(std::vector<KerbSide> sides, const CityStyle& s, std::vector<CityBox>& stones) {
    std::sort(sides.begin(), sides.end(), [](const KerbSide& a, const KerbSide& b) {
        return std::tie(a.dir, a.line, a.from) < std::tie(b.dir, b.line, b.from);
    });
    const float proud = 0.02f; // the stone's face stands this far in front of the slab's
    const float y0 = -0.02f, y1 = s.sidewalkTop + 0.012f;
    for (size_t i = 0; i < sides.size();) {
        KerbSide run = sides[i++];
        while (i < sides.size() && sides[i].dir == run.dir && sides[i].line == run.line && sides[i].from <= run.to + 1e-3f)
            run.to = std::max(run.to, sides[i++].to);
        const glm::vec3 out = dirVec(static_cast<Dir>(run.dir));
        const float across = (s.kerbStoneWidth + proud) * 0.5f;
        const float mid = run.line + (proud - s.kerbStoneWidth) * 0.5f * (out.x + out.z); // towards the road by proud
        const float along = (run.from + run.to) * 0.5f, length = run.to - run.from;
        CityBox b;
        b.centre.y = (y0 + y1) * 0.5f;
        b.size.y = y1 - y0;
        if (out.x != 0) {
            b.centre.x = mid;
            b.centre.z = along;
            b.size.x = across * 2;
            b.size.z = length;
        } else {
            b.centre.z = mid;
            b.centre.x = along;
            b.size.z = across * 2;
            b.size.x = length;
        }
        stones.push_back(b);
    }
}

} // namespace

void buildGround(const CityMap& map, CityModel& m) {
    const CityGrid& g = m.grid;
    const CityStyle& s = m.style;

    std::vector<int> labels(static_cast<size_t>(g.rows * g.cols));
    for (int r = 0; r < g.rows; ++r)
        for (int c = 0; c < g.cols; ++c) {
            TileKind k = map.kind(r, c);
            labels[static_cast<size_t>(r * g.cols + c)] =
                k == TileKind::Water ? kWater : k == TileKind::Bridge ? kBridge : kLand;
        }
    for (const CellRect& r : mergeCells(g.rows, g.cols, labels)) {
        if (r.label == kLand) {
            m.groundColliders.push_back(tileBox(g, r, -s.groundDepth, 0.0f));
        } else if (r.label == kWater) {
            m.waterAreas.push_back(tileBox(g, r, -s.groundDepth, s.waterTriggerTop));
        } else {
            m.bridgeDecks.push_back(tileBox(g, r, -s.deckThickness, 0.0f));
            // Railings on the two sides along the bridge.
            bool eastWest = map.roadMask(r.row, r.col) & (dirBit(Dir::E) | dirBit(Dir::W));
            CityBox deck = tileBox(g, r, 0.0f, s.railingHeight);
            float t = s.railingThickness;
            for (float side : {-1.0f, 1.0f}) {
                CityBox rail = deck;
                if (eastWest) {
                    rail.size.z = t;
                    rail.centre.z += side * (deck.size.z * 0.5f - t * 0.5f);
                } else {
                    rail.size.x = t;
                    rail.centre.x += side * (deck.size.x * 0.5f - t * 0.5f);
                }
                m.railings.push_back(rail);
            }
        }
    }
    // Water surface and river bed run on under the bridges.
    for (int& l : labels) l = l == kLand ? -1 : 0;
    for (const CellRect& r : mergeCells(g.rows, g.cols, labels)) {
        m.waterSurfaces.push_back(tileBox(g, r, s.waterSurface - 0.1f, s.waterSurface));
        m.riverBeds.push_back(tileBox(g, r, -s.groundDepth - 1.0f, -s.groundDepth));
    }

    // Visible surfaces on a grid of three cells a tile: pavement, middle, pavement.
    const int FR = g.rows * 3, FC = g.cols * 3;
    const float sw = s.sidewalkWidth, T = g.tile;
    const float cut[4] = {0.0f, sw, T - sw, T};
    std::vector<int> fine(static_cast<size_t>(FR * FC), -1);
    for (int r = 0; r < g.rows; ++r)
        for (int c = 0; c < g.cols; ++c) {
            const Tile& t = map.tile(r, c);
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) {
                    int label = -1;
                    switch (t.kind) {
                    case TileKind::Road:
                    case TileKind::Bridge: {
                        bool edgeCell = (i == 1) != (j == 1);
                        if (i == 1 && j == 1) label = static_cast<int>(SurfaceKind::Asphalt);
                        else if (edgeCell) {
                            Dir d = i == 0 ? Dir::N : i == 2 ? Dir::S : j == 0 ? Dir::W : Dir::E;
                            label = static_cast<int>(map.drivable(r + dirRow(d), c + dirCol(d)) ? SurfaceKind::Asphalt
                                                                                                : SurfaceKind::Sidewalk);
                        } else
                            label = static_cast<int>(SurfaceKind::Sidewalk);  // roads are one tile wide
                        break;
                    }
                    case TileKind::Park: label = static_cast<int>(SurfaceKind::Grass); break;
                    case TileKind::Plaza: label = static_cast<int>(SurfaceKind::Plaza); break;
                    case TileKind::Building: label = static_cast<int>(SurfaceKind::Lot); break;
                    case TileKind::Landmark:
                        label = static_cast<int>(t.height > 0 ? SurfaceKind::Lot : SurfaceKind::Plaza);
                        break;
                    case TileKind::Water: break;
                    }
                    fine[static_cast<size_t>((r * 3 + i) * FC + c * 3 + j)] = label;
                }
        }
    m.surfaceCells.assign(fine.begin(), fine.end()); // SurfaceKind values and -1 fit a byte
    auto edgeX = [&](int fc) { return (fc / 3) * T + cut[fc % 3] - g.width() * 0.5f; };
    auto edgeZ = [&](int fr) { return g.depth() * 0.5f - ((fr / 3) * T + cut[fr % 3]); };
    // Kerbs: every side where a pavement cell meets a road cell. Where a crossing lands (a
    // junction tile's corner, towards the junction's own road) the kerb drops to the road.
    std::vector<KerbSide> kerbs;
    const int pavement = static_cast<int>(SurfaceKind::Sidewalk), road = static_cast<int>(SurfaceKind::Asphalt);
    for (int fr = 0; fr < FR; ++fr)
        for (int fc = 0; fc < FC; ++fc) {
            if (fine[static_cast<size_t>(fr * FC + fc)] != pavement) continue;
            const int r = fr / 3, c = fc / 3, i = fr % 3, j = fc % 3;
            const bool junctionCorner = i != 1 && j != 1 && map.drivable(r, c) &&
                                        std::popcount(static_cast<unsigned>(map.roadMask(r, c))) >= 3;
            for (Dir d : kAllDirs) {
                const int nr = fr + dirRow(d), nc = fc + dirCol(d);
                if (nr < 0 || nc < 0 || nr >= FR || nc >= FC || fine[static_cast<size_t>(nr * FC + nc)] != road) continue;
                const bool vertical = d == Dir::E || d == Dir::W; // the kerb line runs along Z
                const float line = vertical ? edgeX(d == Dir::E ? fc + 1 : fc) : edgeZ(d == Dir::S ? fr + 1 : fr);
                float from = vertical ? edgeZ(fr + 1) : edgeX(fc), to = vertical ? edgeZ(fr) : edgeX(fc + 1);
                if (junctionCorner && nr / 3 == r && nc / 3 == c) {
                    // The crossing's stripes stop 0.3 m short of the corner's two ends.
                    const float mid = (from + to) * 0.5f, length = to - from - 0.6f;
                    const glm::vec3 out = dirVec(d);
                    glm::vec3 at = vertical ? glm::vec3(line, s.sidewalkTop, mid) : glm::vec3(mid, s.sidewalkTop, line);
                    m.kerbRamps.push_back({at, out, length, s.kerbRampDepth});
                    continue;
                }
                kerbs.push_back({static_cast<int>(d), line, from, to});
            }
        }
    addKerbStones(std::move(kerbs), s, m.kerbStones);

    const float slab = s.slabThickness;
    for (const CellRect& r : mergeCells(FR, FC, fine)) {
        auto kind = static_cast<SurfaceKind>(r.label);
        float top = kind == SurfaceKind::Sidewalk ? s.sidewalkTop : 0.0f;
        float x0 = edgeX(r.col), x1 = edgeX(r.col + r.cols);
        float z0 = edgeZ(r.row), z1 = edgeZ(r.row + r.rows);
        m.surfaces.push_back({{{(x0 + x1) * 0.5f, top - slab * 0.5f, (z0 + z1) * 0.5f}, {x1 - x0, slab, z0 - z1}}, kind});
    }
}

} // namespace siren
