// Bodies: falling, kinematic switching, scripted poses, bad numbers, sleeping, field changes.
#include <cmath>
#include <limits>

#include "PhysicsFixture.h"
#include "engine/core/Log.h"

namespace siren::physics_test {
namespace {

// NaN compares unequal to everything, itself included, so the tests below look at logs and
// std::isfinite instead of comparing with it.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST_F(PhysicsTest, DynamicBodyFallsUnderGravityAndRestsOnTheGround) {
    box("ground", {0, -0.5f, 0}, {20, 1, 20}, Kind::Static);
    // The ground's top is at y = 0 and the crate is 1 high, so it comes to rest with its centre at
    // 0.5.
    GameObject* b = box("crate", {0, 5, 0}, Vec3(1), Kind::Dynamic);
    step(10);
    EXPECT_LT(b->position().y, 5.0f);
    EXPECT_LT(b->getComponent<Rigidbody>()->velocity().y, -1.0f);
    // With the first 10 steps this makes 180, three simulated seconds at 60 steps a second, enough
    // for the fall and for any bounce to die out.
    step(170);
    EXPECT_NEAR(b->position().y, 0.5f, 0.05f);
    EXPECT_NEAR(b->getComponent<Rigidbody>()->velocity().y, 0.0f, 0.05f);
}

TEST_F(PhysicsTest, SwitchingAMovingBodyToKinematicStopsItDead) {
    GameObject* b = box("car", {0, 0, 0}, Vec3(1), Kind::Dynamic);
    auto* rb = b->getComponent<Rigidbody>();
    rb->setVelocity({10, 0, 0});
    step(5);
    // Five steps at 10 m/s cover about 0.83 m. The check makes sure the body really was moving
    // before it is switched.
    ASSERT_GT(b->position().x, 0.5f);
    rb->setKinematic(true);
    EXPECT_EQ(rb->velocity(), Vec3(0)) << "at once, not a step later";
    // The pose is taken straight after the switch and compared exactly later, so even a single
    // step of leftover motion would fail the test.
    Vec3 parked = b->position();
    step(30);
    EXPECT_EQ(b->position(), parked);
    EXPECT_EQ(rb->velocity(), Vec3(0));

    // Back to dynamic: it starts from rest (and falls, gravity being on).
    rb->setKinematic(false);
    step();
    // Gravity acts along Y only, so any X velocity here would be the old 10 m/s kept through the
    // kinematic spell.
    EXPECT_EQ(rb->velocity().x, 0.0f);
    EXPECT_EQ(b->position().x, parked.x);
    EXPECT_LT(b->position().y, parked.y);
}

TEST_F(PhysicsTest, KinematicFlagSetAsAFieldStopsTheBodyToo) {
    GameObject* b = box("car", {0, 0, 0}, Vec3(1), Kind::Dynamic);
    auto* rb = b->getComponent<Rigidbody>();
    rb->useGravity = false;
    rb->setVelocity({0, 0, 8});
    step(3);
    // Writing the field bypasses setKinematic, so the change is noticed only when the next step
    // runs. That is why the parked pose is read after that step and not before it.
    rb->isKinematic = true; // as a scene binding or script would, through the describe table
    step();
    Vec3 parked = b->position();
    step(10);
    EXPECT_EQ(b->position(), parked);
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformAndPushesDynamicOnes) {
    GameObject* pusher = box("pusher", {-2, 0.5f, 0}, Vec3(1), Kind::Kinematic);
    box("ground", {0, -0.5f, 0}, {40, 1, 40}, Kind::Static);
    GameObject* crate = box("crate", {0, 0.5f, 0}, Vec3(1), Kind::Dynamic);
    step(10);
    for (int i = 0; i < 60; ++i) {
        // Sixty moves of 0.1 take the pusher from x = -2 to 4. It meets the crate when its centre
        // reaches -1 and from then on drives it, so the crate must end more than a box width
        // ahead.
        pusher->setPosition(pusher->position() + Vec3(0.1f, 0, 0));
        step();
    }
    EXPECT_NEAR(pusher->position().x, 4.0f, 1e-4f) << "nothing pushes a kinematic body back";
    EXPECT_GT(crate->position().x, 4.0f) << "the crate was shoved ahead";
}

TEST_F(PhysicsTest, KinematicBodyReportsTheVelocityOfItsScriptedMotionWithOrWithoutASolidShape) {
    // A walker with only a trigger on it is not carried by Bullet; a cart with a box is.
    GameObject* walker = box("walker", {0, 0, 0}, Vec3(1), Kind::Kinematic, true);
    // The cart stands 10 m away along Z, so the two bodies cannot touch and disturb each other's
    // motion.
    GameObject* cart = box("cart", {0, 0, 10}, Vec3(1), Kind::Kinematic);
    // This step records the starting poses. Velocity comes from the change of pose between steps,
    // so it needs an earlier pose to measure from.
    step();
    for (int i = 0; i < 5; ++i) {
        for (GameObject* o : {walker, cart}) {
            o->setPosition(o->position() + Vec3(0.1f, 0, 0));
            // At 60 steps a second, 0.01 rad a step is 0.6 rad/s, and the 0.1 m move above is 6
            // m/s.
            o->setRotation(o->rotation() * glm::angleAxis(0.01f, kUp));
        }
        step();
    }
    for (GameObject* o : {walker, cart}) {
        auto* rb = o->getComponent<Rigidbody>();
        EXPECT_NEAR(rb->velocity().x, 6.0f, 1e-3f) << o->name();
        EXPECT_NEAR(rb->angularVelocity().y, 0.6f, 0.01f) << o->name();
    }
    // Exact equality is meant: the two kinds of body must report the same numbers for the same
    // motion, whichever way they are tracked.
    EXPECT_EQ(walker->getComponent<Rigidbody>()->velocity(), cart->getComponent<Rigidbody>()->velocity());
    EXPECT_EQ(walker->getComponent<Rigidbody>()->angularVelocity(), cart->getComponent<Rigidbody>()->angularVelocity());
    step();
    EXPECT_EQ(walker->getComponent<Rigidbody>()->velocity(), Vec3(0)) << "it stood still in the last step";
}

TEST_F(PhysicsTest, ScriptedPoseTeleportsADynamicBodyAndKeepsItsVelocity) {
    GameObject* b = box("ball", {0, 0, 0}, Vec3(1), Kind::Dynamic);
    auto* rb = b->getComponent<Rigidbody>();
    rb->useGravity = false;
    rb->setVelocity({1, 0, 0});
    step(2);
    // A position written between steps replaces the body's own. The next step starts from x = 100
    // and adds one step of the kept velocity, 1/60 m, which shows that the teleport itself is not
    // taken for motion.
    b->setPosition({100, 0, 0});
    step();
    EXPECT_NEAR(b->position().x, 100 + 1.0f / 60, 1e-3f);
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-5f);
}

TEST_F(PhysicsTest, NonFiniteValuesFromScriptsAreIgnoredWithOneLogLine) {
    GameObject* b = box("ball", {0, 0, 0}, Vec3(1), Kind::Dynamic);
    auto* rb = b->getComponent<Rigidbody>();
    rb->useGravity = false;
    step();
    LogCapture logs;
    rb->setVelocity({kNaN, 0, 0});
    rb->addForce({0, std::numeric_limits<float>::infinity(), 0});
    // Both calls are refused on the spot, with one line apiece and before any step runs.
    EXPECT_EQ(logs.lines().size(), 2u);
    logs.clear();
    b->setPosition({kNaN, 0, 0});
    step(5);
    EXPECT_EQ(logs.count("not finite"), 1) << "one line, not one per step";
    EXPECT_TRUE(std::isfinite(b->position().x)) << "the body's own pose is written back";
    // Neither the refused velocity and force nor the refused pose may leave a trace in the body's
    // motion.
    EXPECT_EQ(rb->velocity(), Vec3(0));

    // A kinematic body stuck on a bad pose is reported once, and recovers when the pose is good.
    GameObject* k = box("k", {5, 0, 0}, Vec3(1), Kind::Kinematic);
    step();
    logs.clear();
    k->setPosition({0, kNaN, 0});
    // Here the bad pose stays in the transform for all five steps, so the single line shows that a
    // standing fault is remembered and not reported again.
    step(5);
    EXPECT_EQ(logs.count("not finite"), 1);
    k->setPosition({5, 1, 0});
    step();
    // The good pose puts the box's centre at y = 1, so its top is at 1.5. Hitting it there shows
    // that the collider followed the body out of the bad spell.
    auto hit = physics->raycast({5, 10, 0}, {0, -1, 0});
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->point.y, 1.5f, 1e-3f);
}

TEST_F(PhysicsTest, ForcesAndImpulsesFollowTheirModes) {
    struct Case {
        ForceMode mode;
        float mass;
        float expectedVelocity; // after one step of a push of 6 along X
    };
    const float dt = 1.0f / 60;
    // For a push of 6 on a mass of 2, Force gives 6 / 2 / 60 = 0.05 and Acceleration 6 / 60 = 0.1,
    // while Impulse gives 6 / 2 = 3 and VelocityChange 6. Only the first two depend on the step
    // length, and only Force and Impulse on the mass.
    for (const Case& c : {Case{ForceMode::Force, 2, 6 / 2.0f * dt}, Case{ForceMode::Acceleration, 2, 6 * dt},
                          Case{ForceMode::Impulse, 2, 3}, Case{ForceMode::VelocityChange, 2, 6}}) {
        // A fresh world for each case keeps one push from carrying over into the next.
        World w;
        w.addSystem<PhysicsSystem>();
        GameObject* o = w.createObject("b");
        auto* rb = o->addComponent<Rigidbody>();
        rb->mass = c.mass;
        rb->useGravity = false;
        o->addComponent<SphereCollider>();
        // This frame takes the new body and its fields into the simulation before anything pushes
        // it.
        w.frame(InputState{}, dt);
        rb->addForce({6, 0, 0}, c.mode);
        w.frame(InputState{}, dt);
        EXPECT_NEAR(rb->velocity().x, c.expectedVelocity, 1e-4f) << int(c.mode);
        w.frame(InputState{}, dt);
        EXPECT_NEAR(rb->velocity().x, c.expectedVelocity, 1e-4f) << "forces last one step: " << int(c.mode);
    }
}

TEST_F(PhysicsTest, BodyAtRestFallsAsleepAndWakesWhenPushed) {
    box("ground", {0, -0.5f, 0}, {20, 1, 20}, Kind::Static);
    GameObject* b = box("crate", {0, 0.5f, 0}, Vec3(1), Kind::Dynamic);
    auto* rb = b->getComponent<Rigidbody>();
    // Four simulated seconds, comfortably longer than the two seconds of stillness Bullet asks for
    // by default before it lets a body sleep.
    step(240);
    EXPECT_TRUE(rb->isSleeping());
    rb->addImpulse({0, 5, 0});
    step();
    EXPECT_FALSE(rb->isSleeping());
    // A sleeping body is not moved by the simulation, so the rise shows that the impulse woke it
    // within the same step and was not lost.
    EXPECT_GT(b->position().y, 0.52f);
}

TEST_F(PhysicsTest, RemovingTheFloorWakesWhatSleptOnIt) {
    GameObject* floor = box("floor", {0, -0.5f, 0}, {20, 1, 20}, Kind::Static);
    GameObject* b = box("crate", {0, 0.5f, 0}, Vec3(1), Kind::Dynamic);
    step(240);
    ASSERT_TRUE(b->getComponent<Rigidbody>()->isSleeping());
    // A sleeping body does not notice by itself that its support has gone. Unless the removal
    // wakes it, the crate would hang at y = 0.5.
    floor->setActive(false);
    step(30);
    EXPECT_LT(b->position().y, 0.0f);
}

TEST_F(PhysicsTest, FrozenRotationAndNoGravityAreKept) {
    box("ground", {0, -0.5f, 0}, {20, 1, 20}, Kind::Static);
    GameObject* b = box("crate", {0, 2, 0}, Vec3(1), Kind::Dynamic);
    auto* rb = b->getComponent<Rigidbody>();
    rb->setFreezeRotation(true);
    // The impulse would set a free crate spinning about Y. With rotation frozen the angle must
    // stay at zero.
    rb->addTorque({0, 50, 0}, ForceMode::Impulse);
    step(30);
    EXPECT_NEAR(glm::angle(b->rotation()), 0.0f, 1e-5f);
    rb->useGravity = false;
    rb->setVelocity(Vec3(0));
    // useGravity is a plain field, so a step is run for the change to be taken in before the
    // reference height is read.
    step();
    float y = b->position().y;
    step(30);
    EXPECT_NEAR(b->position().y, y, 1e-5f);
}

TEST_F(PhysicsTest, ChangedColliderFieldsTakeEffectAtTheNextStep) {
    box("ground", {0, -0.5f, 0}, {20, 1, 20}, Kind::Static);
    GameObject* b = box("crate", {0, 0.5f, 0}, Vec3(1), Kind::Dynamic);
    step(60);
    ASSERT_NEAR(b->position().y, 0.5f, 0.02f);
    // The crate grows from 1 to 3 about its centre at 0.5, so its bottom starts 1 m inside the
    // ground. The following steps have to push it out until the centre stands at 1.5.
    b->getComponent<BoxCollider>()->setSize(Vec3(3));
    step(90);
    EXPECT_NEAR(b->position().y, 1.5f, 0.05f) << "the bigger box stands taller";
}

TEST_F(PhysicsTest, BadMassIsReportedAndReplaced) {
    GameObject* b = box("crate", {0, 0, 0}, Vec3(1), Kind::Dynamic);
    LogCapture logs;
    // The direct write skips any setter, so the value is checked only when a step reads it. Two
    // steps are run to show that it is reported once.
    b->getComponent<Rigidbody>()->mass = -3; // as a bad scene file would set it
    step(2);
    EXPECT_EQ(logs.count("field 'mass'"), 1);
    EXPECT_NE(logs.lines().at(0).find("crate"), std::string::npos);
    EXPECT_LT(b->position().y, 0.0f) << "still simulated, with mass 1";
}

TEST_F(PhysicsTest, ComponentsEnabledBeforeTheSystemExistedAreTakenIn) {
    World w;
    GameObject* o = w.createObject("early");
    o->addComponent<Rigidbody>();
    o->addComponent<BoxCollider>();
    // The system is added after the components, which is why the test needs a world of its own. It
    // has to find those already enabled and not rely on hearing of new ones.
    auto* ps = w.addSystem<PhysicsSystem>();
    w.frame(InputState{}, 1.0f / 60);
    EXPECT_EQ(ps->bodyCount(), 1u);
    EXPECT_EQ(ps->colliderCount(), 1u);
    EXPECT_LT(o->position().y, 0.0f);
}

} // namespace
} // namespace siren::physics_test

namespace siren::physics_test {
namespace {

TEST_F(PhysicsTest, ScalingOrMovingWhatIsBetweenABodyAndItsCollidersReachesThemAtTheNextStep) {
    GameObject* crate = box("crate", {0, 0, 0}, Vec3(1), Kind::Kinematic);
    // The arm has no components of its own. It is a bare link between the body and its two
    // colliders, so its changes reach them only through the hierarchy.
    GameObject* arm = world.createObject("arm", crate);
    GameObject* tip = box("tip", {0, 0, 3}, Vec3(1), Kind::Static, false, arm);
    GameObject* zone = box("zone", {0, 0, -3}, Vec3(1), Kind::Static, true, arm);
    step();
    auto hitZ = [&](Vec3 from) {
        auto hit = physics->raycast(from, {0, 0, 1}, 20);
        // A miss returns a value far from any expected one, so the check fails with a readable
        // number and the empty result is never dereferenced.
        return hit ? hit->point.z : -100.0f;
    };
    EXPECT_NEAR(hitZ({0, 0, 1}), 2.5f, 1e-3f);
    EXPECT_NEAR(hitZ({0, 0, -10}), -3.5f, 1e-3f);
    crate->setLocalScale(Vec3(2)); // the body's own scale: tip at z = 6, two wide
    step();
    // Doubling the crate's scale puts tip's centre at z = 6 with half a depth of 1, so its near
    // face is at 5. The zone goes to -6 and its face to -7.
    EXPECT_NEAR(hitZ({0, 0, 1}), 5.0f, 1e-3f);
    EXPECT_NEAR(hitZ({0, 0, -10}), -7.0f, 1e-3f) << "the trigger grew and moved too";
    arm->setLocalPosition({0, 0, 1}); // between the body and its colliders
    step();
    // The arm's local 1 counts double under the crate's scale, so both colliders move by 2: tip's
    // face from 5 to 7 and the zone's from -7 to -5.
    EXPECT_NEAR(hitZ({0, 0, 1}), 7.0f, 1e-3f);
    EXPECT_NEAR(hitZ({0, 0, -10}), -5.0f, 1e-3f);
    EXPECT_EQ(tip->getComponent<BoxCollider>()->attachedRigidbody(), crate->getComponent<Rigidbody>());
    EXPECT_EQ(zone->getComponent<BoxCollider>()->attachedRigidbody(), crate->getComponent<Rigidbody>());
}

TEST_F(PhysicsTest, ColliderJoinsABodyAddedLaterAndTurnsStaticWhenItGoes) {
    box("ground", {0, -0.5f, 0}, {20, 1, 20}, Kind::Static);
    GameObject* crate = box("crate", {0, 3, 0}, Vec3(1), Kind::Static);
    step(10);
    EXPECT_EQ(crate->position().y, 3.0f) << "no body yet: static";
    auto* rb = crate->addComponent<Rigidbody>();
    step(10);
    EXPECT_LT(crate->position().y, 3.0f);
    EXPECT_EQ(crate->getComponent<BoxCollider>()->attachedRigidbody(), rb);
    // Only the Rigidbody component is destroyed. The object and its collider live on, and the
    // collider has to go back to being static.
    world.destroy(rb);
    step();
    // The height is read after the step that takes the body out, then compared exactly, since a
    // static box must not move at all.
    float y = crate->position().y;
    step(10);
    EXPECT_EQ(crate->position().y, y);
    auto hit = physics->raycast({0, 10, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object.get(), crate) << "still there, as a static box";
    EXPECT_EQ(hit->rigidbody, nullptr);
}

} // namespace
} // namespace siren::physics_test
