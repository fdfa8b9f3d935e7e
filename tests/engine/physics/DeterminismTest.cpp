// Same scene, same inputs -> the same poses, bit for bit, in two fresh Worlds.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace siren::physics_test {
namespace {

// Drives its body from the input axes, the way a car script would, and parks it briefly in a zone.
class ScriptedDriver : public Component {
public:
    int zoneVisits = 0;
    int hits = 0;
    void update() override {
        auto* rb = gameObject().getComponent<Rigidbody>();
        const Input& in = world().input();
        // Throttle and brake work against each other, so equal values cancel and a full brake
        // pushes backwards.
        Vec3 push = gameObject().forward() * (in.axis(Axis::Throttle) - in.axis(Axis::Brake)) * 18000.0f;
        rb->addForce(push);
        rb->addTorque({0, in.axis(Axis::Steer) * 3000.0f, 0});
        if (in.pressed(Action::Handbrake)) rb->addImpulse({0, 2500, 0});
    }
    void onTriggerEnter(Collider&) override {
        ++zoneVisits;
        // Turning the body kinematic from inside a contact call, and back a quarter of a second
        // later, puts a change of body kind into the compared run. The name given to invoke is the
        // one declared in describe.
        gameObject().getComponent<Rigidbody>()->setKinematic(true);
        invoke("release", 0.25f);
    }
    void onCollisionEnter(Collision&) override { ++hits; }
    void release() { gameObject().getComponent<Rigidbody>()->setKinematic(false); }
    static void describe(Describe<ScriptedDriver>& d) { d.op("release", &ScriptedDriver::release); }
};

struct Trace {
    std::vector<float> poses; // every body's position and rotation, every frame
    int zoneVisits = 0;
    int hits = 0;
};

// A small seeded generator, so the inputs are varied but the same for both runs.
uint32_t nextRandom(uint32_t& s) {
    // Unsigned arithmetic wraps by definition, so the sequence is the same on every platform. The
    // shift drops the low 8 bits, which repeat with short periods in this kind of generator.
    s = s * 1664525u + 1013904223u;
    return s >> 8;
}

// Builds a new World on each call and takes nothing but the seed, so two calls with one seed must
// do the same work in the same order.
Trace simulate(uint32_t seed) {
    World world;
    world.addSystem<PhysicsSystem>();
    auto add = [&](const char* name, Vec3 pos) {
        GameObject* o = world.createObject(name);
        o->setPosition(pos);
        return o;
    };
    add("ground", {0, -0.5f, 0})->addComponent<BoxCollider>()->setSize({1000, 1, 1000});
    GameObject* car = add("car", {0, 1, -20});
    car->addComponent<Rigidbody>()->mass = 1200;
    car->addComponent<BoxCollider>()->setSize({2, 1, 4});
    ScriptedDriver* driver = car->addComponent<ScriptedDriver>();
    GameObject* zone = add("zone", {0, 0.5f, 10});
    auto* zc = zone->addComponent<BoxCollider>();
    zc->setSize({6, 2, 2});
    zc->setTrigger(true);
    std::vector<GameObject*> bodies{car};
    for (int i = 0; i < 6; ++i) {
        // Two rows of three: i % 3 gives x from -1 to 1 and the integer division i / 3 gives the
        // row. Crate 4 lands at x = 0, y = 1.5.
        GameObject* crate = add("crate", {float(i % 3) - 1, 0.5f + float(i / 3), 20});
        crate->addComponent<Rigidbody>()->mass = 50;
        crate->addComponent<BoxCollider>();
        bodies.push_back(crate);
    }
    GameObject* ball = add("ball", {3, 4, 18});
    ball->addComponent<Rigidbody>()->mass = 5;
    ball->addComponent<SphereCollider>()->setRadius(0.4f);
    bodies.push_back(ball);
    GameObject* walker = add("walker", {-5, 0.9f, 15});
    walker->addComponent<Rigidbody>()->isKinematic = true;
    walker->addComponent<CapsuleCollider>()->setHeight(1.8f);
    bodies.push_back(walker);

    Trace run;
    uint32_t s = seed;
    for (int frame = 0; frame < 20 * 60; ++frame) {
        InputState in;
        in.axes[size_t(Axis::Throttle)] = float(nextRandom(s) % 1000) / 1000.0f;
        // The brake is on for frames 201 to 239 of each 240.
        in.axes[size_t(Axis::Brake)] = frame % 240 > 200 ? 1.0f : 0.0f;
        // Gives -0.25 to 0.25 in steps of 1/4000. The cast to int comes before the subtraction,
        // because an unsigned value below 1000 would wrap round.
        in.axes[size_t(Axis::Steer)] = float(int(nextRandom(s) % 2001) - 1000) / 4000.0f;
        in.down[size_t(Action::Handbrake)] = frame % 300 == 150;
        // Walks from x = -5 to almost 5 in 600 frames, then jumps back to the start.
        walker->setPosition({-5 + 10 * float(frame % 600) / 600.0f, 0.9f, 15});
        world.frame(in, 1.0f / 60.0f);
        for (GameObject* o : bodies) {
            Vec3 p = o->position();
            Quat q = o->rotation();
            // Seven floats for each of nine bodies make 63 a frame, or 75600 over the 1200 frames.
            run.poses.insert(run.poses.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
        }
    }
    run.zoneVisits = driver->zoneVisits;
    run.hits = driver->hits;
    return run;
}

TEST(PhysicsDeterminism, TwentySecondsOfScriptedInputGiveBitIdenticalPoses) {
    Trace a = simulate(1234);
    Trace b = simulate(1234);
    // Must stop the test on a mismatch, because memcmp reads as many bytes from b as a holds.
    ASSERT_EQ(a.poses.size(), b.poses.size());
    EXPECT_EQ(std::memcmp(a.poses.data(), b.poses.data(), a.poses.size() * sizeof(float)), 0);
    EXPECT_EQ(a.zoneVisits, b.zoneVisits);
    EXPECT_EQ(a.hits, b.hits);
    // The run did something worth comparing: the car moved, met the ground and things.
    EXPECT_GT(a.hits, 0);
    EXPECT_GT(a.zoneVisits, 0);
    // The number of bodies and frames does not depend on the seed, so this trace has the same
    // length and can be compared the same way.
    Trace c = simulate(99);
    EXPECT_NE(std::memcmp(a.poses.data(), c.poses.data(), a.poses.size() * sizeof(float)), 0)
        << "other inputs must give other poses, or the comparison proves nothing";
}

} // namespace
} // namespace siren::physics_test
