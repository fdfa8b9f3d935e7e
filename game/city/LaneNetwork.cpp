/*
 * Turns the map's road tiles into a directed graph of lanes and finds the lane nearest to a point.
 * The build works in stages that each need the one before: nodes first, then edges walked tile by
 * tile, then two lanes per edge, then the turns that join lanes inside nodes. Lanes, nodes and
 * edges refer to each other by index, so the links stay good while the vectors grow. As lanes are
 * added they are also listed under the tiles they touch, and the nearest-lane search reads those
 * lists in rings around the point.
 */
#include "game/city/LaneNetwork.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>

#include "game/city/CityMap.h"
#include "game/city/Polyline.h"

namespace siren {

glm::vec3 Lane::pointAt(float s) const { return pointAlong(points, distance, s); }
glm::vec3 Lane::directionAt(float s) const { return directionAlong(points, distance, s); }

namespace {

// One tile of the walk between two nodes. The walk is kept so that the opposite lane can be laid
// from the same list, read backwards with both headings reversed.
struct Step {
    TileCoord tile;
    Dir in;   // heading on entering the tile
    Dir out;  // heading on leaving it
};

// Gives the first set direction in kAllDirs order, so the result is meaningful only for a mask
// with one bit; an empty mask falls back to N.
Dir onlyDir(int mask) {
    for (Dir d : kAllDirs)
        if (mask & dirBit(d)) return d;
    return Dir::N;
}

} // namespace

// The new lane's id is its index in lanes_. Lengths are measured here, after a one-point lane has
// had its point repeated, so callers pass points only.
int LaneNetwork::addLane(Lane lane, std::initializer_list<TileCoord> alsoIn, const std::vector<TileCoord>& tiles) {
    if (lane.points.size() < 2) lane.points.push_back(lane.points.empty() ? glm::vec3{} : lane.points.back());
    lane.distance = cumulativeLengths(lane.points);
    lane.length = lane.distance.back();
    int id = static_cast<int>(lanes_.size());
    lanes_.push_back(std::move(lane));
    auto index = [&](TileCoord t) {
        auto& list = tileLanes_[static_cast<size_t>(t.row * grid_.cols + t.col)];
        // Looking at the last entry is enough to stop duplicates, because the id being added is
        // the highest so far. It matters for a loop road, whose two end tiles are the same.
        if (list.empty() || list.back() != id) list.push_back(id);
    };
    for (TileCoord t : alsoIn) index(t);
    for (TileCoord t : tiles) index(t);
    return id;
}

LaneNetwork LaneNetwork::build(const CityMap& map, float laneOffset) {
    LaneNetwork net;
    net.grid_ = map.grid();
    net.laneOffset_ = laneOffset;
    const CityGrid& g = net.grid_;
    const float T = g.tile;
    net.nodeIndex_.assign(static_cast<size_t>(g.rows * g.cols), -1);
    net.tileLanes_.assign(static_cast<size_t>(g.rows * g.cols), {});
    // Returns a reference so the same lambda reads and writes; -1 marks a tile without a node.
    auto nodeIdx = [&](TileCoord t) -> int& { return net.nodeIndex_[static_cast<size_t>(t.row * g.cols + t.col)]; };

    // Nodes: junctions and dead ends. A network that is one closed ring gets a node anyway.
    TileCoord firstRoad{-1, -1};
    for (int r = 0; r < g.rows; ++r)
        for (int c = 0; c < g.cols; ++c) {
            if (!map.drivable(r, c)) continue;
            if (firstRoad.row < 0) firstRoad = {r, c};
            // Two exits mean a straight or a corner, which belongs to an edge. Any other count
            // makes a node, including zero: a lone road tile becomes a node without edges.
            if (std::popcount(static_cast<unsigned>(map.roadMask(r, c))) != 2) {
                nodeIdx({r, c}) = static_cast<int>(net.nodes_.size());
                net.nodes_.push_back({{r, c}, g.tileCentre(r, c), {}});
            }
        }
    // On a ring each tile has two exits, so the scan finds no node and the edge walk would have
    // nowhere to start.
    if (net.nodes_.empty() && firstRoad.row >= 0) {
        nodeIdx(firstRoad) = 0;
        net.nodes_.push_back({firstRoad, g.tileCentre(firstRoad.row, firstRoad.col), {}});
    }

    // Edges: walk from each node side along the road to the next node.
    std::vector<std::array<int, 4>> sideEdge(net.nodes_.size(), {-1, -1, -1, -1});
    std::vector<std::vector<Step>> edgeSteps;
    for (size_t n = 0; n < net.nodes_.size(); ++n) {
        TileCoord start = net.nodes_[n].tile;
        int mask = map.roadMask(start.row, start.col);
        for (Dir d : kAllDirs) {
            // An edge is entered in sideEdge at both its ends, so the far node, or the other side
            // of the same node for a loop road, does not walk it again.
            if (!(mask & dirBit(d)) || sideEdge[n][static_cast<int>(d)] >= 0) continue;
            std::vector<Step> steps;
            TileCoord cur{start.row + dirRow(d), start.col + dirCol(d)};
            Dir heading = d;
            // The walk has no bounds check of its own: it relies on road masks pointing only at
            // road tiles inside the grid, and on the road reaching a node.
            while (nodeIdx(cur) < 0) {
                // Removing the way back leaves one exit. Entering heading E on a tile with exits W
                // and S, W is removed and the walk leaves heading S.
                int exits = map.roadMask(cur.row, cur.col) & ~dirBit(opposite(heading));
                Dir out = onlyDir(exits);
                steps.push_back({cur, heading, out});
                cur = {cur.row + dirRow(out), cur.col + dirCol(out)};
                heading = out;
            }
            RoadEdge e;
            e.a = static_cast<int>(n);
            e.b = nodeIdx(cur);
            e.leaveA = d;
            // Arriving with heading E means coming in through the node's W side, hence the
            // reversal.
            e.leaveB = opposite(heading);
            for (const Step& s : steps) e.tiles.push_back(s.tile);
            int id = static_cast<int>(net.edges_.size());
            sideEdge[n][static_cast<int>(d)] = id;
            sideEdge[static_cast<size_t>(e.b)][static_cast<int>(e.leaveB)] = id;
            net.nodes_[n].edges.push_back(id);
            net.nodes_[static_cast<size_t>(e.b)].edges.push_back(id);
            net.edges_.push_back(std::move(e));
            edgeSteps.push_back(std::move(steps));
        }
    }

    // Two lanes per edge, and its centre line.
    for (size_t i = 0; i < net.edges_.size(); ++i) {
        // References into edges_ and nodes_ stay valid in this loop because addLane grows lanes_
        // and not those vectors.
        RoadEdge& e = net.edges_[i];
        const std::vector<Step>& steps = edgeSteps[i];
        const RoadNode& A = net.nodes_[static_cast<size_t>(e.a)];
        const RoadNode& B = net.nodes_[static_cast<size_t>(e.b)];

        Lane ab, ba;
        ab.edge = ba.edge = static_cast<int>(i);
        glm::vec3 va = dirVec(e.leaveA), vb = dirVec(e.leaveB);
        // A road lane starts on the border of the node's tile, half a tile from its centre, and
        // the turns cover the inside. When two nodes are neighbours there are no steps, so this is
        // the lane's sole point and its length is 0.
        appendMerged(ab.points, A.position + va * (T * 0.5f) + rightOf(va) * laneOffset);
        for (const Step& s : steps)
            appendTilePiece(ab.points, g.tileCentre(s.tile.row, s.tile.col), T, s.in, s.out, laneOffset);
        appendMerged(ba.points, B.position + vb * (T * 0.5f) + rightOf(vb) * laneOffset);
        // A step driven in heading E and out heading S is, the other way, entered heading N and
        // left heading W.
        for (auto it = steps.rbegin(); it != steps.rend(); ++it)
            appendTilePiece(ba.points, g.tileCentre(it->tile.row, it->tile.col), T, opposite(it->out),
                            opposite(it->in), laneOffset);

        appendMerged(e.centre, A.position);
        appendMerged(e.centre, A.position + va * (T * 0.5f));
        for (const Step& s : steps)
            appendTilePiece(e.centre, g.tileCentre(s.tile.row, s.tile.col), T, s.in, s.out, 0.0f);
        appendMerged(e.centre, B.position);
        if (e.centre.size() < 2) e.centre.push_back(e.centre.back());
        // Measured between node centres, unlike the lanes: neighbouring nodes are one tile apart
        // here though their lanes have no length.
        e.length = cumulativeLengths(e.centre).back();

        e.laneAB = net.addLane(std::move(ab), {A.tile, B.tile}, e.tiles);
        e.laneBA = net.addLane(std::move(ba), {A.tile, B.tile}, e.tiles);
        // The twins are linked once both ids exist.
        net.lanes_[static_cast<size_t>(e.laneAB)].twin = e.laneBA;
        net.lanes_[static_cast<size_t>(e.laneBA)].twin = e.laneAB;
    }

    // Turns inside each node: from every arriving lane to the leaving lane of every other side.
    auto arriving = [&](size_t n, Dir side) {
        const RoadEdge& e = net.edges_[static_cast<size_t>(sideEdge[n][static_cast<int>(side)])];
        // Both the node and the side are compared, because a loop road has the same node at both
        // ends and only the side tells them apart.
        return e.b == static_cast<int>(n) && e.leaveB == side ? e.laneAB : e.laneBA;
    };
    auto leaving = [&](size_t n, Dir side) {
        const RoadEdge& e = net.edges_[static_cast<size_t>(sideEdge[n][static_cast<int>(side)])];
        return e.a == static_cast<int>(n) && e.leaveA == side ? e.laneAB : e.laneBA;
    };
    for (size_t n = 0; n < net.nodes_.size(); ++n) {
        TileCoord t = net.nodes_[n].tile;
        int mask = map.roadMask(t.row, t.col);
        // At a dead end the road back is the one exit, so the U-turn is allowed; without it the
        // arriving lane would have no next lane.
        bool deadEnd = std::popcount(static_cast<unsigned>(mask)) == 1;
        for (Dir from : kAllDirs) {
            if (!(mask & dirBit(from))) continue;
            int in = arriving(n, from);
            for (Dir to : kAllDirs) {
                // A four-way junction gets 4 x 3 = 12 turns, a three-way 3 x 2 = 6 and a dead end
                // 1.
                if (!(mask & dirBit(to)) || (to == from && !deadEnd)) continue;
                Lane turn;
                turn.node = static_cast<int>(n);
                appendTilePiece(turn.points, net.nodes_[n].position, T, opposite(from), to, laneOffset);
                turn.next.push_back(leaving(n, to));
                int id = net.addLane(std::move(turn), {t}, {});
                net.lanes_[static_cast<size_t>(in)].next.push_back(id);
            }
        }
    }
    return net;
}

int LaneNetwork::nodeAt(TileCoord t) const {
    if (!grid_.inside(t.row, t.col)) return -1;
    return nodeIndex_[static_cast<size_t>(t.row * grid_.cols + t.col)];
}

LaneNetwork::Nearest LaneNetwork::nearestLane(glm::vec3 p) const {
    Nearest best;
    best.distance = 1e30f;
    if (lanes_.empty()) return best;
    TileCoord t = grid_.tileAt(p);
    int maxRing = std::max(grid_.rows, grid_.cols);
    // Finding a lane does not end the search at once, since a closer one may lie in the next tile.
    // With 20 m tiles, a lane 15 m away found in ring 0 still has ring 1 searched, and then 15 <=
    // 20 stops it.
    for (int k = 0; k <= maxRing; ++k) {
        for (int r = t.row - k; r <= t.row + k; ++r)
            for (int c = t.col - k; c <= t.col + k; ++c) {
                if (std::max(std::abs(r - t.row), std::abs(c - t.col)) != k || !grid_.inside(r, c)) continue;
                for (int id : tileLanes_[static_cast<size_t>(r * grid_.cols + c)]) {
                    const Lane& lane = lanes_[static_cast<size_t>(id)];
                    PolylineProjection pr = projectOnPolyline(lane.points, lane.distance, p);
                    if (pr.distance < best.distance) best = {id, pr.along, pr.distance};
                }
            }
        // Lanes in ring k+1 and beyond are at least k tiles away from any point of the centre tile.
        if (best.lane >= 0 && best.distance <= static_cast<float>(k) * grid_.tile) break;
    }
    return best;
}

} // namespace siren
