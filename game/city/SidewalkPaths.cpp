/*
 * Groups the tiles that are not road into blocks and traces closed walking loops around them. Each
 * block is flood-filled with an id, its outer tile sides become directed edges, and the edges are
 * chained from end vertex to start vertex. The corners of each chain are then pushed out towards
 * the road to form the loop's points. The ids must be set for the whole block before its edges are
 * gathered, because they decide which sides are outside.
 */
#include "game/city/SidewalkPaths.h"

#include <unordered_map>

#include "game/city/CityMap.h"
#include "game/city/Polyline.h"

namespace siren {

namespace {

// One side of a block tile, walked clockwise: from grid vertex (r0, c0) to (r1, c1).
struct BoundaryEdge {
    // These are tile corners, not tiles, so they run up to and including the grid's row and column
    // counts.
    int r0, c0, r1, c1;
    Dir heading;  // direction of walking
    Dir outward;  // towards the road
    bool used = false;
};

} // namespace

std::vector<SidewalkLoop> buildSidewalkLoops(const CityMap& map, float inset, float y) {
    const CityGrid& g = map.grid();
    std::vector<SidewalkLoop> loops;
    std::vector<int> block(static_cast<size_t>(g.rows * g.cols), -1);
    auto at = [&](int r, int c) -> int& { return block[static_cast<size_t>(r * g.cols + c)]; };

    int blockId = 0;
    std::vector<TileCoord> stack, tiles;
    for (int r0 = 0; r0 < g.rows; ++r0)
        for (int c0 = 0; c0 < g.cols; ++c0) {
            if (map.drivable(r0, c0) || at(r0, c0) >= 0) continue;
            // Flood the block.
            tiles.clear();
            bool touchesEdge = false, anyLand = false;
            stack.push_back({r0, c0});
            // A tile is labelled when it is pushed, not when it is popped, so two neighbours
            // cannot both put it on the stack.
            at(r0, c0) = blockId;
            while (!stack.empty()) {
                TileCoord t = stack.back();
                stack.pop_back();
                tiles.push_back(t);
                if (t.row == 0 || t.col == 0 || t.row == g.rows - 1 || t.col == g.cols - 1) touchesEdge = true;
                if (map.kind(t.row, t.col) != TileKind::Water) anyLand = true;
                // Tiles join only across a shared side; two that meet just at a corner can belong
                // to different blocks.
                for (Dir d : kAllDirs) {
                    int nr = t.row + dirRow(d), nc = t.col + dirCol(d);
                    if (!g.inside(nr, nc) || map.drivable(nr, nc) || at(nr, nc) >= 0) continue;
                    at(nr, nc) = blockId;
                    stack.push_back({nr, nc});
                }
            }
            int id = blockId++;
            // Blocks at the map's border and blocks of nothing but water get no loop. Their tiles
            // keep their id, so the scan does not flood them again.
            if (touchesEdge || !anyLand) continue;

            // Its outline, as clockwise edges keyed by their start vertex.
            std::vector<BoundaryEdge> edges;
            std::unordered_multimap<long long, size_t> fromVertex;
            // A row has one more vertex than it has tiles. With a factor of plain cols, the last
            // vertex of row 0 and the first of row 1 would share a key.
            auto key = [&](int r, int c) { return static_cast<long long>(r) * (g.cols + 1) + c; };
            for (TileCoord t : tiles) {
                int r = t.row, c = t.col;
                auto add = [&](Dir side, BoundaryEdge e) {
                    int nr = r + dirRow(side), nc = c + dirCol(side);
                    // A side shared with the same block is inside it. A single tile keeps four
                    // edges; two side by side keep six.
                    if (g.inside(nr, nc) && at(nr, nc) == id) return;
                    fromVertex.emplace(key(e.r0, e.c0), edges.size());
                    edges.push_back(e);
                };
                // The four sides run clockwise, so the block is on the walker's right and each
                // edge ends where the tile's next side begins.
                add(Dir::N, {r, c, r, c + 1, Dir::E, Dir::N});
                add(Dir::E, {r, c + 1, r + 1, c + 1, Dir::S, Dir::E});
                add(Dir::S, {r + 1, c + 1, r + 1, c, Dir::W, Dir::S});
                add(Dir::W, {r + 1, c, r, c, Dir::N, Dir::W});
            }

            // One block can give several loops: a road enclosed by the block leaves a second
            // outline, reached here through its unused edges.
            for (size_t startEdge = 0; startEdge < edges.size(); ++startEdge) {
                if (edges[startEdge].used) continue;
                std::vector<size_t> chain;
                size_t cur = startEdge;
                for (;;) {
                    edges[cur].used = true;
                    chain.push_back(cur);
                    // Where the outline touches itself at a corner, turn right first (into the
                    // block), then straight on, then left: loops stay apart.
                    const BoundaryEdge& e = edges[cur];
                    auto range = fromVertex.equal_range(key(e.r1, e.c1));
                    size_t pick = edges.size();
                    int pickRank = 99;
                    for (auto it = range.first; it != range.second; ++it) {
                        const BoundaryEdge& nx = edges[it->second];
                        if (nx.used) continue;
                        int rank = nx.heading == turnRight(e.heading) ? 0 : nx.heading == e.heading ? 1 : 2;
                        if (rank < pickRank) pickRank = rank, pick = it->second;
                    }
                    // No unused edge starts at this vertex, so the chain has come back to where it
                    // began.
                    if (pick == edges.size()) break;
                    cur = pick;
                }
                SidewalkLoop loop;
                for (size_t i = 0; i < chain.size(); ++i) {
                    const BoundaryEdge& e = edges[chain[i]];
                    // The wrap-around compares the last edge with the first, so a corner at the
                    // chain's starting vertex is not lost.
                    const BoundaryEdge& nx = edges[chain[(i + 1) % chain.size()]];
                    if (e.heading == nx.heading) continue;
                    // The two edges at a corner are at right angles, so adding both outward
                    // directions shifts the point by inset from each. With an inset of 2, the
                    // corner between a north and an east side moves 2 north and 2 east.
                    glm::vec3 p = g.vertex(e.r1, e.c1) + (dirVec(e.outward) + dirVec(nx.outward)) * inset;
                    p.y = y;
                    loop.points.push_back(p);
                }
                if (loop.points.size() < 3) continue;
                // Repeating the first point closes the loop, so the length includes the last side.
                loop.points.push_back(loop.points.front());
                loop.length = cumulativeLengths(loop.points).back();
                loops.push_back(std::move(loop));
            }
        }
    return loops;
}

} // namespace siren
