/*
 * Checks the index orders that viewOrders builds so that a mesh can be drawn roughly front to back
 * for a set of headings, and viewOrderFor, which picks one of those orders from the camera's
 * forward direction. One test compares each order with the original triangles and walks it along
 * its heading. The other feeds in known directions and expects the number of the nearest order.
 */
#include "app/render/ViewOrders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace siren {
namespace {

// A row of small ground quads every 3 m along a diagonal, in a scrambled order, as a chunk's
// vertex-cache order leaves them.
MeshData scatteredQuads() {
    MeshData m;
    const int n = 40;
    for (int q = 0; q < n; ++q) {
        // 17 and 40 share no factor, so the steps 0, 17, 34, 11, 28 and on reach each place once.
        int at = (q * 17) % n; // a permutation of 0..n-1
        Vec3 c(float(at) * 3.0f, 0.0f, float(at) * 2.0f - 30.0f);
        auto base = uint32_t(m.vertices.size());
        for (Vec3 d : {Vec3(-1, 0, -1), Vec3(1, 0, -1), Vec3(1, 0, 1), Vec3(-1, 0, 1)}) {
            Vertex v;
            v.position = c + d;
            m.vertices.push_back(v);
        }
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return m;
}

// With its corners sorted, a triangle compares equal whichever corner it starts from.
std::array<uint32_t, 3> sortedTriangle(const uint32_t* t) {
    std::array<uint32_t, 3> a{t[0], t[1], t[2]};
    std::sort(a.begin(), a.end());
    return a;
}

TEST(ViewOrders, EveryOrderHoldsEveryTriangleOnceAndRunsFrontToBack) {
    MeshData m = scatteredQuads();
    std::vector<uint32_t> orders = viewOrders(m.vertices, m.indices);
    ASSERT_EQ(orders.size(), m.indices.size() * size_t(kViewOrders));
    std::vector<std::array<uint32_t, 3>> original;
    for (size_t i = 0; i < m.indices.size(); i += 3) original.push_back(sortedTriangle(&m.indices[i]));
    std::sort(original.begin(), original.end());
    for (int k = 0; k < kViewOrders; ++k) {
        SCOPED_TRACE("order " + std::to_string(k));
        // The orders lie end to end, each as long as the index list, so order k starts k lists in.
        const uint32_t* o = orders.data() + size_t(k) * m.indices.size();
        std::vector<std::array<uint32_t, 3>> seen;
        // Order 0 looks along +z, and higher numbers turn towards +x.
        float a = float(k) * 6.2831853f / float(kViewOrders);
        Vec3 d(std::sin(a), 0, std::cos(a));
        float last = -1e9f;
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            seen.push_back(sortedTriangle(o + i));
            Vec3 c = (m.vertices[o[i]].position + m.vertices[o[i + 1]].position + m.vertices[o[i + 2]].position) / 3.0f;
            float along = glm::dot(c, d);
            // Sorted by slab: never more than a slab behind the furthest seen so far.
            EXPECT_GE(along, last - kSlabMetres);
            last = std::max(last, along);
        }
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(seen, original);
    }
}

TEST(ViewOrders, TheCameraHeadingPicksTheNearestDirection) {
    struct Case {
        Vec3 forward;
        int order;
    };
    const float r = 0.7071f;
    // Only the level part of the direction counts: (0.2, -0.6, 1) is about 11 degrees off +z and
    // stays with order 0. Straight down has no heading and gives 0.
    for (const Case& c : {Case{{0, 0, 1}, 0}, Case{{r, 0, r}, 1}, Case{{1, 0, 0}, 2}, Case{{r, 0, -r}, 3}, Case{{0, 0, -1}, 4},
                          Case{{-r, 0, -r}, 5}, Case{{-1, 0, 0}, 6}, Case{{-r, 0, r}, 7}, Case{{0.2f, -0.6f, 1}, 0},
                          Case{{0, -1, 0}, 0}}) {
        SCOPED_TRACE(std::to_string(c.forward.x) + " " + std::to_string(c.forward.y) + " " + std::to_string(c.forward.z));
        EXPECT_EQ(viewOrderFor(c.forward), c.order);
    }
}

} // namespace
} // namespace siren
