#include "app/render/ViewOrders.h"

#include <algorithm>
#include <cmath>
#include <numeric>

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
    std::vector<uint32_t> out;
    out.reserve(triangles * 3 * kViewOrders);
    std::vector<size_t> order(triangles);
    std::vector<int> slab(triangles);
    for (int k = 0; k < kViewOrders; ++k) {
        const Vec3 d = orderDirection(k);
        for (size_t t = 0; t < triangles; ++t) slab[t] = int(std::floor(glm::dot(centres[t], d) / kSlabMetres));
        std::iota(order.begin(), order.end(), size_t(0));
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return slab[a] < slab[b]; });
        for (size_t t : order) out.insert(out.end(), {indices[3 * t], indices[3 * t + 1], indices[3 * t + 2]});
    }
    return out;
}

int viewOrderFor(Vec3 forward) {
    if (std::abs(forward.x) + std::abs(forward.z) < 1e-6f) return 0; // straight down: any will do
    float a = std::atan2(forward.x, forward.z); // 0 along +Z, as orderDirection(0)
    int k = int(std::lround(a / (6.2831853f / float(kViewOrders))));
    return ((k % kViewOrders) + kViewOrders) % kViewOrders;
}

} // namespace siren
