// Road paint of the city model: a yellow centre line and white edge lines along every road,
// white stop lines where a road meets a junction and a zebra crossing across each of its mouths.
#include <bit>

#include "game/city/CityMap.h"
#include "game/city/CityModel.h"
#include "game/city/CityModelParts.h"
#include "game/city/Polyline.h"

namespace siren {

namespace {

constexpr float kCrossingStripeWidth = 1.2f, kCrossingStripeSpacing = 2.6f;

void addStrips(std::vector<LaneMarking>& out, const std::vector<glm::vec3>& pts, float width, MarkingColour colour) {
    for (size_t i = 0; i + 1 < pts.size(); ++i)
        if (glm::length(pts[i + 1] - pts[i]) > 0.05f) out.push_back({pts[i], pts[i + 1], width, colour});
}

} // namespace

void buildMarkings(const CityMap& map, CityModel& m) {
    const CityGrid& g = m.grid;
    const CityStyle& s = m.style;
    const float T = g.tile;
    const LaneNetwork& net = m.lanes;

    for (const RoadEdge& e : net.edges()) {
        if (e.tiles.empty()) continue;
        // Re-walk the edge's tiles: each tile's heading in and out follows from its neighbours.
        std::vector<glm::vec3> centre, right, left;
        Dir heading = e.leaveA;
        std::vector<std::pair<Dir, Dir>> turns;
        for (size_t i = 0; i < e.tiles.size(); ++i) {
            TileCoord t = e.tiles[i];
            int exits = map.roadMask(t.row, t.col) & ~dirBit(opposite(heading));
            Dir out = heading;
            for (Dir d : kAllDirs)
                if (exits & dirBit(d)) out = d;
            turns.push_back({heading, out});
            heading = out;
        }
        for (size_t i = 0; i < e.tiles.size(); ++i) {
            glm::vec3 c = g.tileCentre(e.tiles[i].row, e.tiles[i].col);
            appendTilePiece(centre, c, T, turns[i].first, turns[i].second, 0.0f, 4);
            appendTilePiece(right, c, T, turns[i].first, turns[i].second, s.edgeLineOffset, 4);
        }
        for (size_t i = e.tiles.size(); i-- > 0;) {
            glm::vec3 c = g.tileCentre(e.tiles[i].row, e.tiles[i].col);
            appendTilePiece(left, c, T, opposite(turns[i].second), opposite(turns[i].first), s.edgeLineOffset, 4);
        }
        addStrips(m.markings, centre, s.markingWidth, MarkingColour::Yellow);
        addStrips(m.markings, right, s.markingWidth, MarkingColour::White);
        addStrips(m.markings, left, s.markingWidth, MarkingColour::White);
    }

    // Stop lines across the arriving lane, just before each junction.
    for (const RoadNode& n : net.nodes()) {
        int mask = map.roadMask(n.tile.row, n.tile.col);
        if (std::popcount(static_cast<unsigned>(mask)) < 3) continue;
        for (Dir side : kAllDirs) {
            if (!(mask & dirBit(side))) continue;
            glm::vec3 out = dirVec(side);
            glm::vec3 p = n.position + out * (T * 0.5f + s.stopLineWidth);
            glm::vec3 across = rightOf(-out);
            m.markings.push_back({p + across * 0.3f, p + across * s.edgeLineOffset, s.stopLineWidth, MarkingColour::White});
            // The crossing joins the corner pavements: five stripes along the road.
            const glm::vec3 from = n.position + out * (T * 0.5f - s.sidewalkWidth + 0.3f);
            const glm::vec3 to = n.position + out * (T * 0.5f - 0.3f);
            for (int k = -2; k <= 2; ++k) {
                const glm::vec3 o = across * (kCrossingStripeSpacing * float(k));
                m.markings.push_back({from + o, to + o, kCrossingStripeWidth, MarkingColour::White});
            }
        }
    }
}

} // namespace siren
