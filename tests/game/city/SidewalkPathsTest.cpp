#include <gtest/gtest.h>

#include "CityFixtures.h"
#include "game/city/SidewalkPaths.h"

namespace siren {
namespace {

using test::smallCity;

TEST(SidewalkPaths, LoopRoundABlockKeepsHalfAPavementOut) {
    CityMap map = smallCity("#####\n#111#\n#####\n");
    auto loops = buildSidewalkLoops(map, 1.5f, 0.05f);
    ASSERT_EQ(loops.size(), 1u);
    const auto& pts = loops[0].points;
    ASSERT_EQ(pts.size(), 5u);  // four corners, closed
    EXPECT_EQ(pts.front(), pts.back());
    // The block is tiles (1,1)..(1,3): 60 m by 20 m, the loop 1.5 m outside it all round.
    EXPECT_NEAR(loops[0].length, 2 * (63.0f + 23.0f), 1e-3f);
    glm::vec3 nw = map.grid().vertex(1, 1);
    EXPECT_NEAR(pts[0].x, nw.x + 60.0f + 1.5f, 1e-3f);  // first corner: north-east, walking clockwise
    EXPECT_NEAR(pts[0].z, nw.z + 1.5f, 1e-3f);
    EXPECT_FLOAT_EQ(pts[0].y, 0.05f);
}

TEST(SidewalkPaths, OneLoopPerEnclosedBlockNoneForWaterOrTheMapEdge) {
    // Two blocks, one of them a pond; land reaching the map edge on the right.
    CityMap map = smallCity("#######1\n#11#~~#1\n#######1\n");
    auto loops = buildSidewalkLoops(map, 1.5f, 0.0f);
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_NEAR(loops[0].length, 2 * (43.0f + 23.0f), 1e-3f);
}

TEST(SidewalkPaths, BlockRoundADeadEndFollowsTheNotch) {
    // A spur road pokes into the block from the north: the block is a U, its loop has 8 corners.
    CityMap map = smallCity("#####\n#1#1#\n#111#\n#####\n");
    auto loops = buildSidewalkLoops(map, 1.5f, 0.0f);
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_EQ(loops[0].points.size(), 9u);
    // Outer 63 x 43 m, plus 20 m down and back up the spur (its 17 m end replaces the same
    // stretch of the outer edge).
    EXPECT_NEAR(loops[0].length, 2 * (63.0f + 43.0f) + 2 * 20.0f, 1e-3f);
}

} // namespace
} // namespace siren
