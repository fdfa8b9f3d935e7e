// The whole-map checks of CityMap: landmark footprints and entrances, and the road network's
// shape (one tile wide, straight bridges, one connected network).
#include <algorithm>
#include <climits>

#include "game/city/CityMap.h"

namespace siren {

namespace {

std::string describe(const LandmarkDef& lm) {
    return std::string("landmark '") + lm.glyph + "' (" + lm.name + ")";
}

const char* dirName(Dir d) {
    switch (d) {
    case Dir::N: return "N";
    case Dir::E: return "E";
    case Dir::S: return "S";
    case Dir::W: return "W";
    }
    return "?";
}

} // namespace

// Stops at the first fault, so later stages rely on earlier ones: the footprints stored in the
// first loop are what the entrance test at the end clamps against. Off-map coordinates read as
// water, so neighbours need no bounds checks.
void CityMap::check() {
    const int R = grid_.rows, C = grid_.cols;

    // Landmarks: each letter one filled rectangle.
    for (size_t i = 0; i < landmarks_.size(); ++i) {
        LandmarkDef& lm = landmarks_[i];
        // The first matching tile replaces these start values; r1 still at -1 after the scan means
        // no tile refers to this landmark.
        int r0 = INT_MAX, c0 = INT_MAX, r1 = -1, c1 = -1;
        for (int r = 0; r < R; ++r)
            for (int c = 0; c < C; ++c)
                if (tile(r, c).landmark == static_cast<int>(i)) {
                    r0 = std::min(r0, r), c0 = std::min(c0, c), r1 = std::max(r1, r), c1 = std::max(c1, c);
                }
        if (r1 < 0) throw CityMapError(file_, lm.line, 1, describe(lm) + " is not on the map");
        // A hole, an L shape or two separate patches all leave a foreign tile inside the outline:
        // tiles (2,3), (2,4) and (3,3) span rows 2-3 and columns 3-4, so (3,4) is reported.
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                if (tile(r, c).landmark != static_cast<int>(i))
                    failAt(r, c, describe(lm) + " is not one rectangle: this tile is inside its outline");
        lm.row = r0, lm.col = c0, lm.rows = r1 - r0 + 1, lm.cols = c1 - c0 + 1;
    }

    // Roads one tile wide, bridges straight.
    bool anyRoad = false;
    for (int r = 0; r < R; ++r)
        for (int c = 0; c < C; ++c) {
            if (!drivable(r, c)) continue;
            anyRoad = true;
            // Each drivable tile is tested as the north-west corner of a 2 by 2 block, which finds
            // every such block. A crossroads passes as long as the tiles between its arms are not
            // drivable.
            if (drivable(r + 1, c) && drivable(r, c + 1) && drivable(r + 1, c + 1))
                failAt(r, c, "road two tiles wide: every road is one tile wide");
            if (kind(r, c) == TileKind::Bridge) {
                int m = roadMask(r, c);
                int ns = dirBit(Dir::N) | dirBit(Dir::S), ew = dirBit(Dir::E) | dirBit(Dir::W);
                // Only two opposite exits are accepted, so a dead end, bend or junction on a
                // bridge fails.
                if (m != ns && m != ew) failAt(r, c, "a bridge must run straight between two road tiles");
            }
        }
    if (!anyRoad) throw CityMapError(file_, rowLines_.front(), 1, "the map has no road");

    // One connected network: find the biggest component, report a tile of any other.
    std::vector<int> comp(static_cast<size_t>(R * C), -1);
    std::vector<int> sizes;
    std::vector<TileCoord> stack;
    for (int r = 0; r < R; ++r)
        for (int c = 0; c < C; ++c) {
            if (!drivable(r, c) || comp[static_cast<size_t>(r * C + c)] >= 0) continue;
            int id = static_cast<int>(sizes.size());
            sizes.push_back(0);
            stack.push_back({r, c});
            // Marked when pushed, not when popped; otherwise a tile reached from two neighbours
            // could be stacked and counted twice.
            comp[static_cast<size_t>(r * C + c)] = id;
            while (!stack.empty()) {
                TileCoord t = stack.back();
                stack.pop_back();
                ++sizes.back();
                for (Dir d : kAllDirs) {
                    int nr = t.row + dirRow(d), nc = t.col + dirCol(d);
                    // The drivable test comes first because it is false off the map, which keeps
                    // comp from being indexed out of range.
                    if (!drivable(nr, nc) || comp[static_cast<size_t>(nr * C + nc)] >= 0) continue;
                    comp[static_cast<size_t>(nr * C + nc)] = id;
                    stack.push_back({nr, nc});
                }
            }
        }
    // On a tie the component met first wins: sizes 4, 9, 9 make component 1 the main one, and a
    // tile of component 0 or 2 is reported.
    int main = static_cast<int>(std::max_element(sizes.begin(), sizes.end()) - sizes.begin());
    for (int r = 0; r < R; ++r)
        for (int c = 0; c < C; ++c) {
            int id = comp[static_cast<size_t>(r * C + c)];
            if (id >= 0 && id != main) failAt(r, c, "road not connected to the rest of the road network");
        }

    // Every landmark reachable: a plain road in front of its entrance.
    for (const LandmarkDef& lm : landmarks_) {
        for (TileCoord t : entranceRoadTiles(lm)) {
            if (kind(t.row, t.col) == TileKind::Road) continue;
            // Name the footprint tile that the missing road should face.
            int r = std::clamp(t.row, lm.row, lm.row + lm.rows - 1);
            // The entrance tile lies outside the footprint, and clamping pulls it back to the
            // nearest tile inside: facing south with rows 2-3, row 4 becomes 3.
            int c = std::clamp(t.col, lm.col, lm.col + lm.cols - 1);
            failAt(r, c, describe(lm) + " faces " + dirName(lm.facing) +
                             " but no road reaches its entrance: the tile in front must be road");
        }
    }
}

} // namespace siren
