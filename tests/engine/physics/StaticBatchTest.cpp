// Static colliders share one Bullet object per grid cell and layer; each still reports, answers
// queries and changes as a collider of its own.
#include <gmock/gmock.h>

#include "PhysicsFixture.h"
#include "engine/physics/PhysicsLayers.h"

namespace siren::physics_test {
namespace {

using ::testing::ElementsAre;

// A row of kerb stones 3 m apart in one cell, and one more past the cell edge at x = 100.
class KerbRow : public PhysicsTest {
protected:
    // Indices 0 to 5 are the row and index 6 is the far stone; the tests pick stones by these
    // numbers.
    std::vector<GameObject*> stones;
    void SetUp() override {
        // The centres run from x = 10 to 25. Stones 1.8 wide at 3 m spacing leave gaps of 1.2 m,
        // which the sweep and landing tests depend on.
        for (int i = 0; i < 6; ++i)
            stones.push_back(box("stone" + std::to_string(i), {10 + 3.0f * float(i), 0.5f, 10}, {1.8f, 1, 1.8f}, Kind::Static));
        stones.push_back(box("far stone", {101, 0.5f, 10}, {1.8f, 1, 1.8f}, Kind::Static));
        step();
    }
    BoxCollider* collider(int i) { return stones[size_t(i)]->getComponent<BoxCollider>(); }
};

TEST_F(KerbRow, ABatchHoldsACellsCollidersAndEachAnswersForItself) {
    EXPECT_EQ(physics->staticBatchCount(), 2u) << "one cell and layer each side of x = 100";
    // x = 16 is 10 + 3 * 2, the centre of stone 2. The hit must name that stone's own collider
    // even though it shares a Bullet object with its neighbours.
    auto hit = physics->raycast({16, 5, 10}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, collider(2));
    EXPECT_EQ(hit->object.get(), stones[2]);
    EXPECT_NEAR(hit->point.y, 1.0f, 1e-4f);
    // The sphere sits over the gap between stones 2 and 3. Their nearest edges are 0.6 to the side
    // and 0.2 below, about 0.63 away, so a radius of 1 touches both and reaches no other stone.
    EXPECT_THAT(physics->overlapSphere({17.5f, 1.2f, 10}, 1.0f), ElementsAre(collider(2), collider(3)));
    // The ray runs through both batches, so the hits of two Bullet objects must be merged into one
    // list sorted by distance.
    auto all = physics->raycastAll({0, 0.5f, 10}, {1, 0, 0}, 200);
    ASSERT_EQ(all.size(), 7u);
    EXPECT_EQ(all[0].collider, collider(0));
    EXPECT_EQ(all[6].collider, collider(6));
}

TEST_F(KerbRow, ACrateLandingAcrossTwoStonesHitsEachOfThem) {
    // The crate covers x = 16.75 to 18.25 and so overlaps stones 2 and 3 by 0.15 each. It must get
    // one hit for either stone, not a single one for the batch they share.
    GameObject* crate = box("crate", {17.5f, 3, 10}, {1.5f, 1, 1.5f}, Kind::Dynamic);
    listen(crate);
    step(90);
    EXPECT_THAT(log, ElementsAre("crate:hit:stone2", "crate:hit:stone3"));
    EXPECT_NEAR(crate->position().y, 1.5f, 0.05f);
}

TEST_F(KerbRow, ATriggerSweepingAlongEntersAndLeavesEachStone) {
    // The trigger is 0.5 wide, less than the 1.2 m gaps, so it leaves one stone before it enters
    // the next and the events strictly alternate.
    GameObject* sweep = box("sweep", {4, 0.5f, 10}, {0.5f, 0.5f, 0.5f}, Kind::Kinematic, true);
    listen(sweep);
    // Going from x = 4 to 28 takes about 240 steps; the limit of 300 only keeps the loop from
    // running on if the trigger stops moving. The far stone is never reached.
    for (int f = 0; f < 300 && sweep->position().x < 28; ++f) {
        sweep->setPosition(sweep->position() + Vec3(0.1f, 0, 0));
        step();
    }
    ASSERT_EQ(log.size(), 12u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(log[size_t(2 * i)], "sweep:enter:stone" + std::to_string(i));
        EXPECT_EQ(log[size_t(2 * i + 1)], "sweep:exit:stone" + std::to_string(i));
    }
}

TEST_F(KerbRow, MovedDisabledAndChangedStonesTakeEffectAtTheNextStep) {
    // Moved within its cell, then into the next one.
    stones[1]->setPosition({40, 0.5f, 10});
    step();
    auto hit = physics->raycast({40, 5, 10}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, collider(1));
    // The old place is checked as well, because a batch that added the stone anew without removing
    // its former shape would still pass the checks above.
    EXPECT_FALSE(physics->raycast({13, 5, 10}, {0, -1, 0})) << "nothing left where it was";
    stones[1]->setPosition({140, 0.5f, 10});
    step();
    hit = physics->raycast({140, 5, 10}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, collider(1));

    // Disabled: gone for queries at once, for bodies at the next step.
    collider(3)->setEnabled(false);
    // No step is run between disabling and this ray, so the batch still stands as the last step
    // built it and the query itself has to leave the stone out.
    hit = physics->raycast({19, 5, 10}, {0, -1, 0});
    EXPECT_FALSE(hit);
    collider(3)->setEnabled(true);
    step();
    hit = physics->raycast({19, 5, 10}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, collider(3));

    // A field: twice as tall.
    collider(4)->setSize({1.8f, 2, 1.8f});
    step();
    // The stone keeps its centre at y = 0.5, so a height of 2 puts its top at 1.5 instead of 1.
    hit = physics->raycast({22, 5, 10}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 1.5f, 1e-4f);
}

TEST_F(KerbRow, AFieldSetThroughTheDescribeTableTakesEffectAtTheNextStep) {
    const FieldInfo* layer = collider(2)->type().field("layer");
    ASSERT_NE(layer, nullptr);
    layer->set(*collider(2), Value::ofInt(PhysicsLayer::IgnoreRaycast)); // as a scene binding or inspector would
    // The getter shows the new layer at once. The step after it lets the simulation catch up,
    // since batches are kept per layer and the stone no longer belongs in its old one.
    EXPECT_EQ(collider(2)->layer(), PhysicsLayer::IgnoreRaycast);
    step();
    EXPECT_FALSE(physics->raycast({16, 5, 10}, {0, -1, 0})) << "the default ray mask leaves that layer out";
}

TEST_F(KerbRow, ABodyAsleepOnAStoneFallsWhenTheStoneIsTakenAway) {
    GameObject* crate = box("crate", {25, 1.5f, 10}, Vec3(1), Kind::Dynamic);
    step(240);
    ASSERT_TRUE(crate->getComponent<Rigidbody>()->isSleeping());
    // The other stones keep the cell's batch in being, so the waking has to come from this one
    // stone's move and not from a whole Bullet object disappearing.
    stones[5]->setPosition({25, 0.5f, 60}); // out from under it, same cell
    step(30);
    EXPECT_LT(crate->position().y, 1.0f);
}

TEST_F(PhysicsTest, StaticsInOneCellOnDifferentLayersMeetBodiesByTheirOwnLayer) {
    GameObject* floor = box("floor", {0, -0.5f, 0}, {20, 1, 20}, Kind::Static);
    GameObject* ghost = box("ghost floor", {0, 2, 0}, {20, 0.2f, 20}, Kind::Static);
    floor->getComponent<BoxCollider>()->setLayer(PhysicsLayer::Ground);
    ghost->getComponent<BoxCollider>()->setLayer(PhysicsLayer::Building);
    // Only the pair Player and Building is switched off. The two floors lie one above the other in
    // the same cell, so the car can pass one and land on the other only if their layers are kept
    // apart.
    physics->setLayerCollision(PhysicsLayer::Player, PhysicsLayer::Building, false);
    GameObject* car = box("car", {0, 4, 0}, Vec3(1), Kind::Dynamic);
    car->getComponent<BoxCollider>()->setLayer(PhysicsLayer::Player);
    step(120);
    // Resting on the ghost floor, whose top is at y = 2.1, would leave the car at 2.6 instead.
    EXPECT_NEAR(car->position().y, 0.5f, 0.05f) << "fell through the layer it does not meet";
}

TEST_F(PhysicsTest, AHugeStaticBoxCarriesBodiesFarFromItsOwnCell) {
    box("ground", {0, -0.5f, 0}, {1000, 1, 1000}, Kind::Static);
    // The box reaches 500 m each way, so the crate is over it, but far beyond the cell edge at x =
    // 100. The ground must be found by its real extent and not by the cell it is filed under.
    GameObject* crate = box("crate", {450, 3, -450}, Vec3(1), Kind::Dynamic);
    step(120);
    EXPECT_NEAR(crate->position().y, 0.5f, 0.05f);
}

} // namespace
} // namespace siren::physics_test

namespace siren::physics_test {
namespace {

// The bridge's own overlap test of a box trigger against static boxes, against Bullet's contact
// test: a small ball in the far corner of the cell makes the second world's batch go to Bullet.
TEST(StaticBatchTriggers, BoxTriggerOverlapsAgreeWithBulletsContactsInAnyPose) {
    World own, bullet;
    for (World* w : {&own, &bullet}) {
        w->addSystem<PhysicsSystem>();
        GameObject* wall = w->createObject("wall");
        wall->setPosition({50, 1, 50});
        // The wall is turned, so its axes do not line up with the world's and a test of plain
        // axis-aligned bounds would give wrong answers.
        wall->setRotation(eulerDegrees({0, 20, 0}));
        wall->addComponent<BoxCollider>()->setSize({2, 2, 3});
    }
    GameObject* ball = bullet.createObject("ball");
    // The zone stays within 3.5 m of x = z = 50, so it can never reach the ball. The ball changes
    // how the second world tests overlaps, not how many there are.
    ball->setPosition({95, 0.5f, 95});
    ball->addComponent<SphereCollider>();
    GameObject* zones[2];
    for (int k = 0; k < 2; ++k) {
        World& w = k == 0 ? own : bullet;
        zones[k] = w.createObject("zone");
        // A kinematic body moves only by the poses written to it, so both zones stand exactly
        // where the loop puts them.
        zones[k]->addComponent<Rigidbody>()->isKinematic = true;
        auto* c = zones[k]->addComponent<BoxCollider>();
        c->setSize({1, 1.5f, 2.5f});
        c->setTrigger(true);
    }
    uint32_t seed = 7;
    auto rnd = [&seed](float lo, float hi) {
        // A small generator with a fixed seed gives the same poses on every run. Unsigned
        // arithmetic wraps at 2^32 by definition, so the overflow is part of the sequence.
        seed = seed * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly, and dividing by 2^24 gives a fraction from 0 to
        // just under 1.
        return lo + (hi - lo) * float(seed >> 8) / float(1u << 24);
    };
    int touching = 0;
    for (int i = 0; i < 400; ++i) {
        // Values inside braces are evaluated from left to right, so the random numbers go to X, Y
        // and Z in the same order with any compiler. Plain function arguments would not promise
        // that.
        Vec3 at{50 + rnd(-3.5f, 3.5f), 1 + rnd(-3, 3), 50 + rnd(-3.5f, 3.5f)};
        Quat turn = eulerDegrees({rnd(-180, 180), rnd(-180, 180), rnd(-180, 180)});
        for (int k = 0; k < 2; ++k) {
            World& w = k == 0 ? own : bullet;
            // The two worlds take turns, so each is made the current one before its zone is moved
            // and its frame is run.
            w.makeCurrent();
            zones[k]->setPositionAndRotation(at, turn);
            w.frame(InputState{}, 1.0f / 60);
        }
        const size_t a = own.system<PhysicsSystem>()->openTriggerPairs();
        const size_t b = bullet.system<PhysicsSystem>()->openTriggerPairs();
        // With a single wall in reach the count is 0 or 1 in both worlds. The test stops at the
        // first difference and prints the pose, so the failing case can be set up again.
        ASSERT_EQ(a, b) << "pose " << i << " at " << at.x << " " << at.y << " " << at.z;
        touching += int(a);
    }
    EXPECT_GT(touching, 60) << "enough of the poses touch to mean something";
    EXPECT_LT(touching, 340) << "and enough do not";
    // The first world must still hold the wall as one static batch after 400 frames of trigger
    // movement.
    EXPECT_EQ(own.system<PhysicsSystem>()->staticBatchCount(), 1u);
}

} // namespace
} // namespace siren::physics_test
