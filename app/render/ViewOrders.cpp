/*
 * Sorts a triangle list front to back once per compass direction and picks the copy that suits a
 * camera heading. Order k starts at index k * triangles * 3 of the result. orderDirection and
 * viewOrderFor must agree on the angles: order 0 faces +Z and they grow towards +X.
 */
#include "app/render/ViewOrders.h"

#include <algorithm>
#include <cmath>

namespace siren {

namespace {

Vec3 orderDirection(int k) {
    float a = float(k) * 6.2831853f / float(kViewOrders);
    return {std::sin(a), 0.0f, std::cos(a)};
}

} // namespace

std::vector<uint32_t> viewOrders(const std::vector<Vertex>& vertices, const std::vector<uint32_t>& indices) {
    const size_t triangles = indices.size() / 3;
    std::vector<Vec3> centres(triangles);
    for (size_t t = 0; t < triangles; ++t)
        centres[t] = (vertices[indices[3 * t]].position + vertices[indices[3 * t + 1]].position +
                      vertices[indices[3 * t + 2]].position) / 3.0f;
    std::vector<uint32_t> out(triangles * 3 * kViewOrders);
    std::vector<int> slab(triangles);
    std::vector<size_t> start;
    for (int k = 0; k < kViewOrders; ++k) {
        const Vec3 d = orderDirection(k);
        // With no triangles hi stays -1, so start still gets one entry and the loops do nothing.
        int lo = 0, hi = -1;
        for (size_t t = 0; t < triangles; ++t) {
            slab[t] = int(std::floor(glm::dot(centres[t], d) / kSlabMetres));
            lo = t == 0 ? slab[t] : std::min(lo, slab[t]);
            hi = t == 0 ? slab[t] : std::max(hi, slab[t]);
        }
        // A counting sort by slab: a chunk spans a few dozen, and it keeps each slab's own order.
        start.assign(size_t(hi - lo + 2), 0);
        // Counting one place up lets the running sum give each slab's first position: counts 2 and
        // 3 become 0, 2, 5.
        for (size_t t = 0; t < triangles; ++t) ++start[size_t(slab[t] - lo + 1)];
        for (size_t s = 1; s < start.size(); ++s) start[s] += start[s - 1];
        uint32_t* o = out.data() + size_t(k) * triangles * 3;
        for (size_t t = 0; t < triangles; ++t) {
            size_t at = start[size_t(slab[t] - lo)]++;
            o[3 * at] = indices[3 * t];
            o[3 * at + 1] = indices[3 * t + 1];
            o[3 * at + 2] = indices[3 * t + 2];
        }
    }
    return out;
}

int viewOrderFor(Vec3 forward) {
    if (std::abs(forward.x) + std::abs(forward.z) < 1e-6f) return 0; // straight down: any will do
    float a = std::atan2(forward.x, forward.z); // 0 along +Z, as orderDirection(0)
    int k = int(std::lround(a / (6.2831853f / float(kViewOrders))));
    // A heading of -90 degrees gives k = -2, which wraps to order 6.
    return ((k % kViewOrders) + kViewOrders) % kViewOrders;
}

} // namespace siren
