// Model builders: every named model exists, is closed the right way round and has sane bounds.
#include <gtest/gtest.h>

#include "app/render/ModelBuilder.h"
#include "app/render/ModelLibrary.h"
#include "engine/core/Log.h"

namespace siren::test {
namespace {

// Fetches the built-in models by name and checks their geometry: indices, bounds, winding, slots,
// joints and lamp glows. The names listed here drive the broad checks, so a model added to the
// list gets them all, while the other tests pin down the shapes and counts that particular models
// must keep. The library hands out references to models it holds, and an unknown name gives the
// box.
const char* const kModels[] = {"box", "plane", "cylinder", "sphere", "car_body", "van_body", "jeep_body",
                               "bus_body", "bike_body", "wheel", "light_bar", "building", "tree", "person",
                               "arrow", "guide_arrow", "coin", "fuel_pump", "water", "road", "lane_marking", "marker_ring",
                               "explosion"};

TEST(ModelLibrary, EveryNamedModelBuildsWithBoundsAroundAllVertices) {
    ModelLibrary lib;
    for (const char* name : kModels) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(lib.has(name));
        const ModelData& m = lib.get(name);
        ASSERT_FALSE(m.parts.empty());
        EXPECT_GT(m.boundsRadius, 0);
        for (auto& p : m.parts) {
            ASSERT_FALSE(p.mesh.indices.empty());
            EXPECT_EQ(p.mesh.indices.size() % 3, 0u);
            // This stops the test at the first bad index. Later tests use the indices to reach
            // into the vertices without checking them.
            for (uint32_t i : p.mesh.indices) ASSERT_LT(i, p.mesh.vertices.size());
            for (auto& v : p.mesh.vertices) {
                // The small factor allows for float rounding at vertices that lie right on the
                // bounding sphere.
                EXPECT_LE(glm::length(v.position - m.boundsCenter), m.boundsRadius * 1.0001f);
                EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4);
            }
        }
    }
}

// The renderer culls back faces: every triangle must wind so that its normal is its face normal.
TEST(ModelLibrary, TrianglesWindTheWayTheirNormalsPoint) {
    ModelLibrary lib;
    for (const char* name : kModels) {
        SCOPED_TRACE(name);
        for (auto& p : lib.get(name).parts)
            for (size_t t = 0; t < p.mesh.indices.size(); t += 3) {
                const Vertex& a = p.mesh.vertices[p.mesh.indices[t]];
                const Vertex& b = p.mesh.vertices[p.mesh.indices[t + 1]];
                const Vertex& c = p.mesh.vertices[p.mesh.indices[t + 2]];
                // The cross product of two edges gives the face normal that the winding implies.
                // Only the first corner's normal is compared, and since the result must be above
                // 0, a triangle without area fails too.
                Vec3 n = glm::cross(b.position - a.position, c.position - a.position);
                ASSERT_GT(glm::dot(n, a.normal), 0) << "triangle " << t / 3;
            }
    }
}

// These shapes are centred on the origin, so an outward normal points the same way as the
// position. This catches a shape turned inside out as a whole, whose winding and normals would
// still agree with each other.
TEST(ModelLibrary, ConvexPrimitivesFaceOutwards) {
    ModelLibrary lib;
    for (const char* name : {"box", "sphere", "cylinder"})
        for (auto& p : lib.get(name).parts)
            for (auto& v : p.mesh.vertices) ASSERT_GT(glm::dot(v.normal, v.position), 0) << name;
}

struct SlotCase {
    const char* model;
    int slots;
};

// Scenes give one material per slot; these counts are what the vehicle, siren and city code use.
TEST(ModelLibrary, MaterialSlots) {
    const SlotCase cases[] = {{"box", 1},      {"car_body", 3}, {"bus_body", 3},  {"wheel", 2}, {"light_bar", 3},
                              {"building", 3}, {"tree", 2},     {"person", 3},    {"fuel_pump", 3}, {"explosion", 2},
                              {"guide_arrow", 2}};
    ModelLibrary lib;
    for (auto& c : cases) EXPECT_EQ(lib.get(c.model).slotCount(), c.slots) << c.model;
}

TEST(ModelLibrary, PersonHasFourLimbsOnJoints) {
    ModelLibrary lib;
    int limbs = 0;
    for (auto& p : lib.get("person").parts)
        if (p.joint != Joint::None) ++limbs;
    EXPECT_GE(limbs, 4);
}

TEST(ModelLibrary, UnitModelsMatchTheCityConvention) {
    ModelLibrary lib;
    auto extent = [&](const char* name) {
        // The limits start inside out, so the first vertex replaces both.
        Vec3 lo(1e9f), hi(-1e9f);
        for (auto& p : lib.get(name).parts)
            for (auto& v : p.mesh.vertices) lo = glm::min(lo, v.position), hi = glm::max(hi, v.position);
        return std::pair(lo, hi);
    };
    for (const char* n : {"box", "road", "water"}) {
        auto [lo, hi] = extent(n);
        EXPECT_EQ(lo, Vec3(-0.5f)) << n;
        EXPECT_EQ(hi, Vec3(0.5f)) << n;
    }
    // The marking is the unit cube's top face, facing up.
    auto [mlo, mhi] = extent("lane_marking");
    // The lowest and highest y are both 0.5, so the marking is flat, lying at the top of the unit
    // cube.
    EXPECT_EQ(mlo, Vec3(-0.5f, 0.5f, -0.5f));
    EXPECT_EQ(mhi, Vec3(0.5f));
    for (auto& v : lib.get("lane_marking").parts.at(0).mesh.vertices) EXPECT_EQ(v.normal, Vec3(0, 1, 0));
    auto [tlo, thi] = extent("tree");
    // The tree stands on y = 0 and is about 1 high, unlike the box, which is centred. Placing it
    // at ground height needs no offset.
    EXPECT_NEAR(tlo.y, 0, 1e-5);
    EXPECT_NEAR(thi.y, 1, 0.05);
}

// A pair of lamps in one part glows at each lamp; lamps on one side, or close together, glow once.
TEST(ModelLibrary, APairOfLampsGlowsAtEachLamp) {
    // Builds a part with a flat quad, 0.2 by 0.1, around each lamp centre. It has no indices, as
    // the glows are worked out from the vertices, and the bounds must be computed after the last
    // vertex is added.
    auto partOf = [](std::vector<Vec3> corners) {
        ModelPart part;
        for (Vec3 c : corners)
            for (Vec3 d : {Vec3(-0.1f, -0.05f, 0), Vec3(0.1f, -0.05f, 0), Vec3(0.1f, 0.05f, 0), Vec3(-0.1f, 0.05f, 0)}) {
                Vertex v;
                v.position = c + d;
                part.mesh.vertices.push_back(v);
            }
        computePartBounds(part);
        return part;
    };
    // The high brake light in the middle must neither add a glow nor pull the pair out of place.
    // Two lamps on one side share a glow halfway, at (0.4 + 0.9) / 2 = 0.65, and the short bar
    // glows once at its centre.
    struct Case {
        const char* name;
        std::vector<Vec3> lamps;
        std::vector<Vec3> glows;
    } cases[] = {
        {"tail lights and a high brake light", {{0.7f, 0.8f, 0}, {-0.7f, 0.8f, 0}, {0, 1.3f, 0}}, {{0.7f, 0.8f, 0}, {-0.7f, 0.8f, 0}}},
        {"one lamp", {{0.5f, 0.8f, 0}}, {{0.5f, 0.8f, 0}}},
        {"two lamps on one side", {{0.4f, 0.8f, 0}, {0.9f, 0.8f, 0}}, {{0.65f, 0.8f, 0}}},
        {"a bar across the middle", {{-0.15f, 1.5f, 0}, {0.15f, 1.5f, 0}}, {{0, 1.5f, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelPart part = partOf(c.lamps);
        // A wrong count ends the test here, before the loop uses it to index the expected glows.
        ASSERT_EQ(part.glowCount, int(c.glows.size()));
        for (int g = 0; g < part.glowCount; ++g) {
            EXPECT_NEAR(glm::length(part.glows[g].center - c.glows[size_t(g)]), 0, 1e-4);
            EXPECT_LE(part.glows[g].radius, part.boundsRadius + 1e-4f);
        }
    }
}

TEST(ModelLibrary, UnknownNameGivesTheBoxOnceLogged) {
    ModelLibrary lib;
    LogCapture log;
    const ModelData& a = lib.get("spaceship");
    const ModelData& b = lib.get("spaceship");
    // Comparing addresses shows that the fallback is the box itself and not a copy, and that both
    // lookups of the unknown name lead to it.
    EXPECT_EQ(&a, &lib.get("box"));
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(log.count("'spaceship'"), 1);
}

} // namespace
} // namespace siren::test
