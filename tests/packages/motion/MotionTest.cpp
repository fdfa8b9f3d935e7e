/*
 * Steps a World at a fixed 1/60 s per frame and checks where ConstantMove and ConstantRotate leave
 * an object after a known number of frames. Tests create objects, set a velocity or turning rate,
 * call frames() and compare the transform with a result worked out by hand, with a tolerance where
 * many small steps add up. The world is made current before objects are created. While a component
 * is disabled or time is stopped, the transform must stay exactly equal.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "packages/motion/ConstantMove.h"
#include "packages/motion/ConstantRotate.h"

namespace siren {
namespace {

struct MotionTest : ::testing::Test {
    World world;
    void SetUp() override { world.makeCurrent(); }
    void frames(int n) {
        for (int k = 0; k < n; ++k) world.frame(InputState{}, 1.0f / 60);
    }
};

TEST_F(MotionTest, MoveFollowsTheObjectsOwnAxesOrTheWorlds) {
    GameObject* a = world.createObject("a");
    GameObject* b = world.createObject("b");
    a->setRotation(eulerDegrees({0, 90, 0}));  // facing +X
    b->setRotation(eulerDegrees({0, 90, 0}));
    a->addComponent<ConstantMove>()->velocity = {0, 0, 2};
    auto* mb = b->addComponent<ConstantMove>();
    mb->velocity = {0, 0, 2};
    mb->localSpace = false;
    // 60 frames are 1 s at 2 units per second. The local Z of a points along the world's X, so it
    // ends at x = 2; b ignores its own turn and ends at z = 2.
    frames(60);
    EXPECT_NEAR(a->position().x, 2.0f, 1e-3f);
    EXPECT_NEAR(a->position().z, 0.0f, 1e-3f);
    EXPECT_NEAR(b->position().z, 2.0f, 1e-3f);
}

TEST_F(MotionTest, SwitchedOffItHoldsStillAndGoesOnWhenSwitchedOn) {
    GameObject* o = world.createObject("o");
    auto* move = o->addComponent<ConstantMove>();
    auto* spin = o->addComponent<ConstantRotate>();
    move->velocity = {1, 0, 0};
    move->localSpace = false;  // it turns as it goes
    spin->degreesPerSecond = {0, 90, 0};
    frames(30);
    move->setEnabled(false);
    spin->setEnabled(false);
    Vec3 p = o->position();
    Quat q = o->rotation();
    frames(60);
    EXPECT_EQ(o->position(), p);
    EXPECT_EQ(o->rotation(), q);
    move->setEnabled(true);
    spin->setEnabled(true);
    // 30 frames before the pause and 30 after make 1 s: 1 unit and 90 degrees. The 60 frames in
    // between are not caught up.
    frames(30);
    EXPECT_NEAR(o->position().x, 1.0f, 1e-3f);
    EXPECT_NEAR(toEulerDegrees(o->rotation()).y, 90.0f, 0.05f);
}

TEST_F(MotionTest, RotateTurnsAtItsRateAboutLocalOrWorldAxes) {
    // A wheel tilted 90 degrees about Z spins about its own Y (the world's X) or about the world's Y.
    GameObject* local = world.createObject("local");
    GameObject* fixed = world.createObject("fixed");
    for (GameObject* o : {local, fixed}) o->setRotation(eulerDegrees({0, 0, 90}));
    local->addComponent<ConstantRotate>()->degreesPerSecond = {0, 45, 0};
    auto* w = fixed->addComponent<ConstantRotate>();
    w->degreesPerSecond = {0, 45, 0};
    w->localSpace = false;
    frames(120);  // 2 s: 90 degrees
    // A turn about local axes multiplies on the right, one about world axes on the left. The
    // checks take the absolute dot product because q and -q are the same rotation.
    Quat expectLocal = eulerDegrees({0, 0, 90}) * eulerDegrees({0, 90, 0});
    Quat expectWorld = eulerDegrees({0, 90, 0}) * eulerDegrees({0, 0, 90});
    EXPECT_NEAR(std::abs(glm::dot(local->rotation(), expectLocal)), 1.0f, 1e-4f);
    EXPECT_NEAR(std::abs(glm::dot(fixed->rotation(), expectWorld)), 1.0f, 1e-4f);
}

TEST_F(MotionTest, StandsStillWhileTimeStands) {
    GameObject* o = world.createObject("o");
    o->addComponent<ConstantMove>();
    o->addComponent<ConstantRotate>();
    frames(2);
    world.setTimeScale(0);
    Vec3 p = o->position();
    Quat q = o->rotation();
    frames(30);
    EXPECT_EQ(o->position(), p);
    EXPECT_EQ(o->rotation(), q);
}

} // namespace
} // namespace siren
