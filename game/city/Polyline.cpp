/*
 * Builds polylines point by point, then measures them, samples them by distance and projects
 * points onto them. Tile pieces and slices go through the same merging append, which keeps joints
 * single and straight runs short. Sampling, projecting and slicing read the points and their
 * distance table in parallel, so the table must be computed from the finished points and redone if
 * they change.
 */
#include "game/city/Polyline.h"

#include <algorithm>
#include <cmath>

namespace siren {

namespace {

constexpr float kSamePoint = 1e-4f;
constexpr float kHalfPi = 1.57079632679f;
constexpr float kPi = 3.14159265359f;

// Index i of the segment [i, i+1] holding distance s.
size_t segmentAt(const std::vector<float>& dist, float s) {
    if (dist.size() < 2) return 0;
    // The first distance beyond s ends the wanted segment. For distances 0, 5, 12, s = 5 gives
    // segment 1; s = 12 or more would give 2 and is held to 1, the last; a negative s gives 0.
    auto it = std::upper_bound(dist.begin(), dist.end(), s);
    size_t i = it == dist.begin() ? 0 : static_cast<size_t>(it - dist.begin()) - 1;
    return std::min(i, dist.size() - 2);
}

} // namespace

void appendMerged(std::vector<glm::vec3>& pts, glm::vec3 p) {
    if (!pts.empty() && glm::length(p - pts.back()) < kSamePoint) return;
    if (pts.size() >= 2) {
        glm::vec3 a = pts[pts.size() - 2], b = pts.back();
        glm::vec3 ab = b - a, bp = p - b;
        float la = glm::length(ab), lb = glm::length(bp);
        if (la > 0 && lb > 0) {
            // Both vectors are scaled to unit length, so the tolerance applies to the angle and
            // not to the distance. The dot product keeps a point where the path doubles back on
            // itself, which the cross product alone would take for straight.
            glm::vec3 c = glm::cross(ab / la, bp / lb);
            if (glm::length(c) < 1e-5f && glm::dot(ab, bp) > 0) pts.back() = p;
            else pts.push_back(p);
            return;
        }
    }
    pts.push_back(p);
}

void appendTilePiece(std::vector<glm::vec3>& pts, glm::vec3 centre, float tile, Dir in, Dir out, float offset,
                     int arcSegments) {
    glm::vec3 vin = dirVec(in), vout = dirVec(out);
    float half = tile * 0.5f;
    glm::vec3 entry = centre - vin * half + rightOf(vin) * offset;
    glm::vec3 exit = centre + vout * half + rightOf(vout) * offset;
    appendMerged(pts, entry);
    if (in == out) {
        appendMerged(pts, exit);
    } else if (out == opposite(in)) {
        // Dead end: drive up to the tile centre, loop round it, come back on the other side.
        glm::vec3 r = rightOf(vin) * offset;
        // A half turn gets twice the segments of a quarter, so both bend by the same angle per
        // step: 15 degrees with the default 6.
        int n = arcSegments * 2;
        for (int i = 0; i <= n; ++i) {
            float a = kPi * static_cast<float>(i) / static_cast<float>(n);
            // The loop starts right of the centre, passes in front of it and ends on the left,
            // which is the right-hand side for the way back.
            appendMerged(pts, centre + r * std::cos(a) + vin * offset * std::sin(a));
        }
        appendMerged(pts, exit);
    } else {
        // Quarter circle round the tile corner between the entry and exit edges.
        float radius = glm::dot(exit - entry, vout);
        // Offset lanes turn right tightly and left widely: with a 20 m tile and an offset of 3.5,
        // the radius is 10 - 3.5 = 6.5 to the right and 13.5 to the left.
        glm::vec3 c = entry + vout * radius;
        for (int i = 1; i <= arcSegments; ++i) {
            float a = kHalfPi * static_cast<float>(i) / static_cast<float>(arcSegments);
            appendMerged(pts, c - vout * radius * std::cos(a) + vin * radius * std::sin(a));
        }
    }
}

// An empty polyline gives an empty table, so callers that take the last value must pass at least
// one point.
std::vector<float> cumulativeLengths(const std::vector<glm::vec3>& pts) {
    std::vector<float> d(pts.size(), 0.0f);
    for (size_t i = 1; i < pts.size(); ++i) d[i] = d[i - 1] + glm::length(pts[i] - pts[i - 1]);
    return d;
}

PolylineProjection projectOnPolyline(const std::vector<glm::vec3>& pts, const std::vector<float>& dist,
                                     glm::vec3 p) {
    PolylineProjection best{0, 1e30f};
    if (pts.empty()) return best;
    if (pts.size() == 1) return {0, glm::length(p - pts[0])};
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        glm::vec3 a = pts[i], ab = pts[i + 1] - a;
        float len2 = glm::dot(ab, ab);
        // Clamping makes a point beyond a segment's end measure to that end; a zero-length segment
        // counts as its start point.
        float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        float d = glm::length(p - (a + ab * t));
        // A tie keeps the earlier segment. The fraction also scales the distance: t = 0.25 between
        // 10 and 30 gives 15.
        if (d < best.distance) best = {dist[i] + (dist[i + 1] - dist[i]) * t, d};
    }
    return best;
}

glm::vec3 pointAlong(const std::vector<glm::vec3>& pts, const std::vector<float>& dist, float s) {
    if (pts.empty()) return {};
    if (pts.size() == 1) return pts[0];
    size_t i = segmentAt(dist, s);
    float seg = dist[i + 1] - dist[i];
    // Values of s outside the polyline give its first or last point.
    float t = seg > 0 ? std::clamp((s - dist[i]) / seg, 0.0f, 1.0f) : 0.0f;
    return pts[i] + (pts[i + 1] - pts[i]) * t;
}

glm::vec3 directionAlong(const std::vector<glm::vec3>& pts, const std::vector<float>& dist, float s) {
    if (pts.size() < 2) return {0, 0, 1};
    size_t i = segmentAt(dist, s);
    // Skip zero-length segments so a heading is always defined.
    for (size_t k = i; k + 1 < pts.size(); ++k) {
        glm::vec3 d = pts[k + 1] - pts[k];
        if (glm::length(d) > kSamePoint) return glm::normalize(d);
    }
    // Nothing usable lies ahead, as with a repeated point at the end, so the last real segment
    // before it gives the heading.
    for (size_t k = i; k > 0; --k) {
        glm::vec3 d = pts[k] - pts[k - 1];
        if (glm::length(d) > kSamePoint) return glm::normalize(d);
    }
    return {0, 0, 1};
}

void appendSlice(const std::vector<glm::vec3>& pts, const std::vector<float>& dist, float s0, float s1,
                 std::vector<glm::vec3>& out) {
    if (pts.empty()) return;
    appendMerged(out, pointAlong(pts, dist, s0));
    // The ends come from sampling, so only vertices strictly between them are added. With s0 equal
    // to s1, an empty out receives a single point.
    for (size_t i = 0; i < pts.size(); ++i)
        if (dist[i] > s0 && dist[i] < s1) appendMerged(out, pts[i]);
    appendMerged(out, pointAlong(pts, dist, s1));
}

} // namespace siren
