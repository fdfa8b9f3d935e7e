// Which contact calls come out of a fixed step, in what order, and to whom.
#include <gmock/gmock.h>

#include "PhysicsFixture.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/scene/SceneData.h"

namespace siren::physics_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Z1 and Z2 are triggers and G is solid ground, so a single move of D can produce all three kinds
// of call at once. Within each pair the object made first is called first.
TEST_F(PhysicsTest, OneStepGivesExitsThenEntriesThenCollisionsEachPairOnce) {
    GameObject* z1 = box("Z1", {0, 0, 0}, Vec3(2), Kind::Static, true);
    GameObject* z2 = box("Z2", {10, 0, 0}, Vec3(2), Kind::Static, true);
    GameObject* ground = box("G", {10, -1, 0}, {4, 1, 4}, Kind::Static);
    GameObject* d = box("D", {0, 0, 0}, Vec3(1), Kind::Dynamic);
    for (GameObject* o : {z1, z2, ground, d}) listen(o);
    // Without this D would start to fall during the first two steps, before the move that the test
    // is about.
    d->getComponent<Rigidbody>()->useGravity = false;
    step(2);
    ASSERT_THAT(log, ElementsAre("Z1:enter:D", "D:enter:Z1"));
    log.clear();

    // One move: out of Z1, into Z2, into the ground, all in the same step.
    d->getComponent<Rigidbody>()->useGravity = true;
    // D now spans y from -0.9 to 0.1. The ground's top is at -0.5, so the two overlap by 0.4,
    // while Z2 spans -1 to 1 and holds D completely.
    d->setPosition({10, -0.4f, 0});
    step();
    EXPECT_THAT(log, ElementsAre("Z1:exit:D", "D:exit:Z1", "Z2:enter:D", "D:enter:Z2", "G:hit:D", "D:hit:G"));

    // Resting on the ground in Z2: Bullet keeps reporting up to four points, we report nothing new.
    log.clear();
    // Two seconds of frames, enough for D to be pushed out of the ground and settle. It rests with
    // its centre near y = 0, still inside Z2, so one trigger pair and one collision pair stay
    // open.
    step(120);
    EXPECT_THAT(log, IsEmpty());
    EXPECT_EQ(physics->openTriggerPairs(), 1u);
    EXPECT_EQ(physics->openCollisionPairs(), 1u);
}

struct PairCase {
    const char* name;
    Kind a;
    bool aTrigger;
    Kind b;
    bool bTrigger;
    const char* expected; // what A hears about B, or "" for nothing
};

class PairRules : public PhysicsTest, public ::testing::WithParamInterface<PairCase> {};

// B spans y from 0 to 1 inside A's -1 to 1, so the shapes overlap in each case and the kinds and
// trigger flags alone decide what is reported.
TEST_P(PairRules, OverlappingPairReportsOnlyWithABodyOnOneSide) {
    const PairCase& pc = GetParam();
    GameObject* a = box("A", {0, 0, 0}, Vec3(2), pc.a, pc.aTrigger);
    GameObject* b = box("B", {0, 0.5f, 0}, Vec3(1), pc.b, pc.bTrigger);
    // Keeps dynamic boxes from falling during the three steps. Static ones have no Rigidbody,
    // hence the null check.
    for (GameObject* o : {a, b})
        if (auto* rb = o->getComponent<Rigidbody>()) rb->useGravity = false;
    listen(a);
    listen(b);
    step(3);
    if (std::string(pc.expected).empty()) {
        EXPECT_THAT(log, IsEmpty());
    } else {
        EXPECT_THAT(log, ElementsAre(std::string("A:") + pc.expected + ":B", std::string("B:") + pc.expected + ":A"));
    }
}

// The table gives two rules. A pair with a trigger reports "enter" when at least one side has a
// body, kinematic or dynamic. A pair of solids reports "hit" when one side is dynamic; kinematic
// against static or kinematic stays silent.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PairRules,
    ::testing::Values(PairCase{"StaticSolidStaticTrigger", Kind::Static, false, Kind::Static, true, ""},
                      PairCase{"StaticTriggers", Kind::Static, true, Kind::Static, true, ""},
                      PairCase{"KinematicInStaticTrigger", Kind::Static, true, Kind::Kinematic, false, "enter"},
                      PairCase{"KinematicTriggerOnKinematic", Kind::Kinematic, true, Kind::Kinematic, false, "enter"},
                      PairCase{"KinematicOnStaticSolid", Kind::Static, false, Kind::Kinematic, false, ""},
                      PairCase{"KinematicOnKinematic", Kind::Kinematic, false, Kind::Kinematic, false, ""},
                      PairCase{"DynamicOnStatic", Kind::Static, false, Kind::Dynamic, false, "hit"},
                      PairCase{"DynamicOnKinematic", Kind::Kinematic, false, Kind::Dynamic, false, "hit"},
                      PairCase{"DynamicInStaticTrigger", Kind::Static, true, Kind::Dynamic, false, "enter"}),
    [](const auto& c) { return std::string(c.param.name); });

// Two zones around a kinematic "car"; the car's first listener reacts to its first entry.
class DispatchChanges : public PhysicsTest {
protected:
    // Along x, Z1 spans -2 to 2, Z2 spans -1 to 3 and the car 0 to 1, so the car starts inside
    // both zones and the first step opens two pairs. The creation order Z1, Z2, K sets the order
    // in the expected logs.
    GameObject* z1 = box("Z1", {0, 0, 0}, Vec3(4), Kind::Static, true);
    GameObject* z2 = box("Z2", {1, 0, 0}, Vec3(4), Kind::Static, true);
    GameObject* car = box("K", {0.5f, 0, 0}, Vec3(1), Kind::Kinematic);
    ContactLog* first = nullptr;
    ContactLog* second = nullptr;

    void SetUp() override {
        listen(z1);
        listen(z2);
        // With two listeners, a call that reaches the car in full is logged twice. A single
        // "K:enter:Z1" therefore shows that dispatch stopped between the two.
        first = listen(car);
        second = listen(car);
    }
};

TEST_F(DispatchChanges, DestroyedInItsOwnEntryHearsNothingMoreAndItsPairsEndAtTeardown) {
    // The hook runs after its listener has logged, so the car's first entry is still written
    // before the car is destroyed.
    first->hook = [&](const std::string& kind, Collider&) {
        if (kind == "enter") world.destroy(car);
    };
    step();
    // The second listener on the car and the car's entry into Z2 are dropped; Z2 still hears the car,
    // and both zones get their exit while the car is torn down at the end of the frame.
    EXPECT_THAT(log, ElementsAre("Z1:enter:K", "K:enter:Z1", "Z2:enter:K", "Z1:exit:K", "Z2:exit:K"));
    log.clear();
    step(3);
    EXPECT_THAT(log, IsEmpty());
    EXPECT_EQ(physics->openTriggerPairs(), 0u);
}

TEST_F(DispatchChanges, DeactivatedInItsOwnEntryEndsItsPairsInTheNextDispatch) {
    first->hook = [&](const std::string& kind, Collider&) {
        if (kind == "enter") car->setActive(false);
    };
    step();
    // Deactivating takes effect at once for the car, whose second listener and entry into Z2 are
    // dropped. The zones get no exit in this step, unlike with destroy; it comes with the next
    // one, and the inactive car does not hear it.
    EXPECT_THAT(log, ElementsAre("Z1:enter:K", "K:enter:Z1", "Z2:enter:K"));
    log.clear();
    step();
    EXPECT_THAT(log, ElementsAre("Z1:exit:K", "Z2:exit:K"));
    log.clear();
    // Otherwise the hook would deactivate the car again on its next entry and cut the log short.
    first->hook = nullptr;
    car->setActive(true);
    step();
    // Reactivation opens both pairs afresh, and now both of the car's listeners are heard, which
    // gives each K line twice.
    EXPECT_THAT(log, ElementsAre("Z1:enter:K", "K:enter:Z1", "K:enter:Z1", "Z2:enter:K", "K:enter:Z2", "K:enter:Z2"));
}

TEST_F(DispatchChanges, DisabledColliderEndsItsPairsForTheOtherSideOnly) {
    // Opens both pairs first, so that what is logged afterwards comes from the change alone.
    step();
    log.clear();
    car->getComponent<BoxCollider>()->setEnabled(false);
    step();
    EXPECT_THAT(log, ElementsAre("Z1:exit:K", "Z2:exit:K"));
}

TEST_F(DispatchChanges, RemovedColliderComponentEndsItsPairsAtTeardown) {
    step();
    log.clear();
    // Destroys the collider and leaves the car and its listeners in place. Even so, the exits go
    // to the zones and not to the car.
    world.destroy(car->getComponent<BoxCollider>());
    step();
    EXPECT_THAT(log, ElementsAre("Z1:exit:K", "Z2:exit:K"));
    log.clear();
    step(2);
    EXPECT_THAT(log, IsEmpty());
}

TEST_F(PhysicsTest, ChildTriggerOfABodyReportsAsItsOwnObjectAndTellsTheBodyToo) {
    GameObject* car = box("car", {0, 0, 0}, {2, 1, 4}, Kind::Kinematic);
    // Made without a Rigidbody of its own, so its collider belongs to the car's body. Its offset
    // is local to the car: it spans z from 3 to 9, which takes in the pedestrian at 7.
    GameObject* zone = box("zone", {0, 0, 6}, {3, 2, 6}, Kind::Static, true, car);
    GameObject* ped = world.createObject("ped");
    ped->setPosition({0, 0, 7});
    ped->addComponent<Rigidbody>()->isKinematic = true;
    ped->addComponent<CapsuleCollider>()->setHeight(1.8f);
    listen(car);
    listen(zone);
    listen(ped);
    step(2);
    // The car's own box never pairs with its zone; the pedestrian meets the zone, not the car.
    EXPECT_THAT(log, ElementsAre("zone:enter:ped", "car:enter:ped", "ped:enter:zone"));
    EXPECT_EQ(zone->getComponent<BoxCollider>()->attachedRigidbody(), car->getComponent<Rigidbody>());

    // The zone moves with the car: driving away ends the pair.
    log.clear();
    // Moves the zone to z from -27 to -21 through its parent, far from the pedestrian, who stays
    // at 7.
    car->setPosition({0, 0, -30});
    step(2);
    EXPECT_THAT(log, ElementsAre("zone:exit:ped", "car:exit:ped", "ped:exit:zone"));
}

TEST_F(PhysicsTest, CollisionNamesTheChildColliderOfACompoundThatTouched) {
    // The car itself has a body but no collider; its shape is made of the two child boxes. Only
    // the left one is above the post.
    GameObject* car = world.createObject("car");
    car->setPosition({0, 3, 0});
    car->addComponent<Rigidbody>()->mass = 1000;
    GameObject* left = box("left", {-1.5f, 0, 0}, Vec3(1), Kind::Static, false, car);
    box("right", {1.5f, 0, 0}, Vec3(1), Kind::Static, false, car);
    GameObject* post = box("post", {-1.5f, 0.5f, 0}, {0.5f, 2, 0.5f}, Kind::Static);
    ContactLog* postLog = listen(post);
    ContactLog* carLog = listen(car);
    listen(left);
    // Stops at the first step that logs anything, so later contacts cannot add to the list. The 60
    // frames are an upper bound for a fall of one unit, from the box's underside at 2.5 to the
    // post's top at 1.5.
    for (int i = 0; i < 60 && log.empty(); ++i) step();
    // The car's box was made first (lower serial), so its side is called first.
    ASSERT_THAT(log, ElementsAre("left:hit:post", "car:hit:post", "post:hit:left"));
    // The same contact is told from both sides. For the post the normal and the relative velocity
    // point down; for the car, checked further on, both point up.
    const Collision& toPost = postLog->collisions.at(0);
    EXPECT_EQ(toPost.gameObject.get(), left);
    EXPECT_EQ(toPost.rigidbody, car->getComponent<Rigidbody>());
    EXPECT_EQ(toPost.thisCollider, post->getComponent<BoxCollider>());
    EXPECT_LT(toPost.normal.y, -0.9f) << "from the car's box towards the post";
    EXPECT_LT(toPost.relativeVelocity.y, -2.0f) << "the car came down onto the post";
    EXPECT_NEAR(toPost.point.x, -1.5f, 0.3f);
    EXPECT_NEAR(toPost.point.y, 1.5f, 0.1f);
    const Collision& toCar = carLog->collisions.at(0);
    // The post is static and has no Rigidbody, so this pointer is null and a receiver must check
    // it before use.
    EXPECT_EQ(toCar.rigidbody, nullptr);
    EXPECT_EQ(toCar.gameObject.get(), post);
    EXPECT_GT(toCar.normal.y, 0.9f);
    EXPECT_GT(toCar.relativeVelocity.y, 2.0f);
    EXPECT_GT(toCar.impulse.y, 0.0f) << "the post pushed the car up";
}

// The load runs outside a frame, so the exit has to arrive during the call itself. The keeper
// hears it; the zone, which goes away with the old scene, does not.
TEST_F(PhysicsTest, SceneLoadEndsPairsOfSurvivorsWithTheOldScene) {
    GameObject* zone = box("zone", {0, 0, 0}, Vec3(4), Kind::Static, true);
    GameObject* keeper = box("keeper", {0, 0, 0}, Vec3(1), Kind::Kinematic);
    keeper->setKeepAcrossLoads(true);
    listen(zone);
    listen(keeper);
    step();
    log.clear();
    SceneData empty;
    empty.name = "empty";
    world.loadSceneFromData(empty);
    EXPECT_THAT(log, ElementsAre("keeper:exit:zone"));
    log.clear();
    step(2);
    EXPECT_THAT(log, IsEmpty());
    EXPECT_EQ(physics->colliderCount(), 1u);
}

} // namespace
} // namespace siren::physics_test

namespace siren::physics_test {
namespace {

TEST_F(PhysicsTest, BodyFallingAsleepInsideAZoneStaysInIt) {
    box("ground", {0, -0.5f, 0}, {20, 1, 20}, Kind::Static);
    GameObject* zone = box("zone", {0, 1, 0}, {4, 2, 4}, Kind::Static, true);
    GameObject* crate = box("crate", {0, 0.5f, 0}, Vec3(1), Kind::Dynamic);
    listen(zone);
    // Five seconds. The crate starts exactly on the ground's top at y = 0, so it has nothing to do
    // but come to rest and fall asleep.
    step(300);
    ASSERT_TRUE(crate->getComponent<Rigidbody>()->isSleeping());
    EXPECT_THAT(log, ElementsAre("zone:enter:crate"));
    crate->getComponent<Rigidbody>()->wakeUp();
    step(10);
    EXPECT_THAT(log, ElementsAre("zone:enter:crate")) << "no exit and no second entry around the nap";
}

TEST_F(PhysicsTest, DisabledComponentsHearContactsToo) {
    GameObject* zone = box("zone", {0, 0, 0}, Vec3(4), Kind::Static, true);
    box("car", {0, 0, 0}, Vec3(1), Kind::Kinematic);
    // Switched off before the first step and still expected to hear the entry: the enabled flag
    // does not hold back contact calls.
    listen(zone)->setEnabled(false);
    step();
    EXPECT_THAT(log, ElementsAre("zone:enter:car"));
}

} // namespace
} // namespace siren::physics_test
