/*
 * Checks a component that carries an object along a polyline or across a network of joined paths,
 * by comparing positions with distances worked out by hand. Each test starts from the fixture's
 * three-point, 20 m path and a mover set to 6 m/s. Movement then comes from 1/60 s world frames or
 * from direct advance() calls. Tests that call advance() or followNetwork() run one frame first,
 * so that the component is already live in the world.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "packages/paths/PathMover.h"
#include "packages/paths/PathNetwork.h"

namespace siren {
namespace {

// Two lanes of a square block joined in a ring, and a spur that ends.
class TestNetwork : public PathNetwork {
public:
    std::vector<std::vector<Vec3>> paths;
    std::vector<std::vector<int>> next;
    int pathCount() const override { return static_cast<int>(paths.size()); }
    // Indexes without a range check, so a path number must be tested against pathCount() before it
    // gets here.
    const std::vector<Vec3>& pathPoints(int p) const override { return paths[static_cast<size_t>(p)]; }
    const std::vector<int>& nextPaths(int p) const override { return next[static_cast<size_t>(p)]; }
};

struct PathMoverTest : ::testing::Test {
    World world;
    GameObject* obj = nullptr;
    PathMover* mover = nullptr;

    void SetUp() override {
        world.makeCurrent();
        obj = world.createObject("walker");
        mover = obj->addComponent<PathMover>();
        mover->points = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}};
        mover->speed = 6.0f;
        // With no look-ahead, the facing checks can expect the exact direction of the current
        // stretch.
        mover->lookAhead = 0;
    }
    void seconds(float s) {
        // Rounded, not truncated: a product such as 0.99999 must still give one frame.
        int n = static_cast<int>(std::lround(s * 60));
        for (int k = 0; k < n; ++k) world.frame(InputState{}, 1.0f / 60);
    }
};

TEST_F(PathMoverTest, MovesAtItsSpeedFacingTheWayItGoes) {
    mover->loop = false;
    seconds(1.0f);
    EXPECT_NEAR(obj->position().x, 6.0f, 1e-3f);
    EXPECT_NEAR(glm::dot(obj->forward(), Vec3(1, 0, 0)), 1.0f, 1e-4f);
    seconds(1.0f);  // round the corner: 12 m along
    EXPECT_NEAR(obj->position().x, 10.0f, 1e-3f);
    EXPECT_NEAR(obj->position().z, 2.0f, 1e-3f);
    EXPECT_NEAR(glm::dot(obj->forward(), Vec3(0, 0, 1)), 1.0f, 1e-4f);
}

TEST_F(PathMoverTest, StopsAtTheEndOfAPlainPath) {
    mover->loop = false;
    // The 20 m take about 3.3 s at 6 m/s, so the remaining time tries to push the object past the
    // end.
    seconds(5.0f);
    EXPECT_TRUE(mover->finished);
    EXPECT_NEAR(glm::length(obj->position() - Vec3(10, 0, 10)), 0.0f, 1e-4f);
}

TEST_F(PathMoverTest, LoopDrivesTheClosingStretchBackToTheStart) {
    mover->loop = true;
    // 10 + 10 + 14.14 m round; after 24 m it is on the way back from (10,0,10) to the origin.
    mover->speed = 0.0f;  // moved by hand below
    seconds(1.0f / 60);
    mover->advance(24.0f);
    EXPECT_FALSE(mover->finished);
    // 24 m less the two 10 m sides leaves 4 m along the diagonal, near (7.17, 0, 7.17).
    Vec3 back = Vec3(10, 0, 10) + glm::normalize(Vec3(-1, 0, -1)) * 4.0f;
    EXPECT_NEAR(glm::length(obj->position() - back), 0.0f, 1e-3f);
    // Brings the total to 35.14 m, one full lap plus 1 m, so the distance must wrap onto the first
    // side.
    mover->advance(34.142136f - 24.0f + 1.0f);
    EXPECT_NEAR(glm::length(obj->position() - Vec3(1, 0, 0)), 0.0f, 1e-3f);
}

TEST_F(PathMoverTest, PauseHoldsResumeGoesOnStopIsForGood) {
    mover->loop = true;
    seconds(0.5f);
    mover->pause();
    Vec3 held = obj->position();
    seconds(1.0f);
    EXPECT_EQ(obj->position(), held);
    mover->resume();
    seconds(0.5f);
    // Half a second at 6 m/s is 3 m, still on the straight first side; 2.9 leaves room for
    // rounding.
    EXPECT_GT(glm::length(obj->position() - held), 2.9f);
    mover->stop();
    Vec3 stoppedAt = obj->position();
    mover->resume();
    seconds(1.0f);
    EXPECT_EQ(obj->position(), stoppedAt);
    EXPECT_FALSE(mover->moving());
}

TEST_F(PathMoverTest, StandsStillWhileTimeStands) {
    seconds(0.5f);
    Vec3 at = obj->position();
    world.setTimeScale(0);
    seconds(1.0f);
    EXPECT_EQ(obj->position(), at);
}

TEST_F(PathMoverTest, WaitsForResumeWhenNotMovingOnStart) {
    mover->moveOnStart = false;
    seconds(1.0f);
    EXPECT_EQ(obj->position(), Vec3(0, 0, 0));
    mover->resume();
    seconds(1.0f);
    EXPECT_GT(obj->position().x, 5.0f);
}

TEST_F(PathMoverTest, FollowsNetworkConnectionsAcrossPathEnds) {
    auto net = std::make_shared<TestNetwork>();
    net->paths = {{{0, 0, 0}, {10, 0, 0}}, {{10, 0, 0}, {10, 0, 10}}, {{10, 0, 10}, {0, 0, 10}}, {{10, 0, 0}, {20, 0, 0}}};
    // Path 0 can lead into 1 or 3, path 1 only into 2, and paths 2 and 3 are dead ends.
    net->next = {{1, 3}, {2}, {}, {}};
    std::vector<size_t> asked;
    mover->chooseNext = [&](const std::vector<int>& choices) {
        asked.push_back(choices.size());
        // An index into choices, not a path number: 0 out of {1, 3} picks path 1.
        return size_t{0};
    };
    mover->speed = 0.0f;
    seconds(1.0f / 60);
    // The last argument starts the object 2 m along path 0, and it is placed there at once,
    // without waiting for a frame.
    mover->followNetwork(net, 0, 2.0f);
    EXPECT_NEAR(obj->position().x, 2.0f, 1e-4f);
    // 2 + 13 = 15 m: 5 m into path 1; the leftover carries over the join.
    mover->advance(13.0f);
    EXPECT_EQ(mover->networkPath(), 1);
    EXPECT_NEAR(glm::length(obj->position() - Vec3(10, 0, 5)), 0.0f, 1e-4f);
    // On past path 1 into path 2, and to its end, where the network ends.
    mover->advance(30.0f);
    EXPECT_EQ(mover->networkPath(), 2);
    EXPECT_TRUE(mover->finished);
    EXPECT_NEAR(glm::length(obj->position() - Vec3(0, 0, 10)), 0.0f, 1e-4f);
    // Asked at the ends of paths 0 and 1, even where there was a single choice, but not at path 2,
    // which has none.
    EXPECT_EQ(asked, (std::vector<size_t>{2, 1}));
}

TEST_F(PathMoverTest, ZeroLengthRingDoesNotHang) {
    auto net = std::make_shared<TestNetwork>();
    net->paths = {{{1, 0, 1}, {1, 0, 1}}, {{1, 0, 1}, {1, 0, 1}}};
    // The two paths lead into each other and have no length, so the 5 m below can never be used
    // up; advance() has to give up by itself.
    net->next = {{1}, {0}};
    seconds(1.0f / 60);
    mover->followNetwork(net, 0);
    mover->advance(5.0f);
    EXPECT_EQ(obj->position(), Vec3(1, 0, 1));
}

TEST_F(PathMoverTest, UnknownNetworkPathIsRefusedWithALogLine) {
    auto net = std::make_shared<TestNetwork>();
    net->paths = {{{0, 0, 0}, {5, 0, 0}}};
    net->next = {{}};
    seconds(1.0f / 60);
    LogCapture log;
    mover->followNetwork(net, 3);
    // -1 means the mover is on no network path.
    EXPECT_EQ(mover->networkPath(), -1);
    EXPECT_TRUE(log.contains("no path 3"));
    EXPECT_EQ(mover->points.size(), 3u);  // still on its own path
}

TEST_F(PathMoverTest, DescribesItsFieldsAndOperations) {
    const TypeInfo& t = typeInfo<PathMover>();
    for (const char* f : {"points", "speed", "loop", "paused", "stopped", "finished"}) EXPECT_NE(t.field(f), nullptr) << f;
    // ASSERT here because the next statement dereferences the "pause" entry.
    for (const char* op : {"pause", "resume", "stop"}) ASSERT_NE(t.op(op), nullptr) << op;
    t.op("pause")->call(*mover, Value{});
    EXPECT_TRUE(mover->paused);
}

} // namespace
} // namespace siren
