// The same 20 s of scripted driving in two fresh worlds gives the cars and their wheels the same
// poses, bit for bit; other input gives other poses.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/EngineTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "packages/PackageTypes.h"
#include "packages/vehicle/PlayerCarInput.h"
#include "packages/vehicle/VehicleController.h"

namespace siren {
namespace {

uint32_t nextDrivingRandom(uint32_t& s) {
    s = s * 1664525u + 1013904223u;
    return s >> 8;
}

// Every pose of every object under the cars (wheels too), frame by frame.
std::vector<float> drive(uint32_t seed) {
    registerEngineTypes();
    registerPackageTypes();
    World world;
    world.makeCurrent();
    world.setAssetRoot(SIREN_ASSETS);
    world.addSystem<PhysicsSystem>();
    const float h = 500;
    world.createObject("Ground")->addComponent<MeshCollider>()->setTriangles(
        {{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}}, {0, 2, 1, 0, 3, 2});
    // Walls to hit and a trigger to drive through.
    for (int i = 0; i < 6; ++i) {
        GameObject* wall = world.createObject("wall");
        wall->setPosition({float(i % 3) * 12 - 12, 1, 30 + float(i / 3) * 15});
        wall->addComponent<BoxCollider>()->setSize({6, 2, 1});
    }
    GameObject* zone = world.createObject("zone");
    zone->setPosition({0, 1, 12});
    auto* zc = zone->addComponent<BoxCollider>();
    zc->setSize({20, 2, 2});
    zc->setTrigger(true);

    std::vector<VehicleController*> cars;
    std::vector<GameObject*> watched;
    float x = -4;
    for (const char* tmpl : {"PoliceCar", "PoliceMotorbike"}) {
        GameObject* car = world.instantiate(tmpl, Vec3(x, 0.2f, 0), Quat(1, 0, 0, 0));
        EXPECT_NE(car, nullptr) << tmpl;
        if (!car) return {};
        if (auto* pin = car->getComponent<PlayerCarInput>()) pin->setEnabled(false);
        cars.push_back(car->getComponent<VehicleController>());
        watched.push_back(car);
        for (const Ref<GameObject>& ch : car->children()) watched.push_back(ch.get());
        x += 8;
    }

    std::vector<float> poses;
    uint32_t s = seed;
    DrivingInput in;
    for (int frame = 0; frame < 20 * 60; ++frame) {
        if (frame % 30 == 0) {
            in.throttle = float(nextDrivingRandom(s) % 1000) / 1000.0f;
            in.brake = frame % 240 > 200 ? 1.0f : 0.0f;
            in.steer = float(int(nextDrivingRandom(s) % 2001) - 1000) / 1000.0f;
            in.handbrake = frame % 300 == 150 ? 1.0f : 0.0f;
        }
        for (VehicleController* c : cars) c->setInput(in);
        world.frame(InputState{}, 1.0f / 60);
        for (GameObject* o : watched) {
            Vec3 p = o->position();
            Quat q = o->rotation();
            poses.insert(poses.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
        }
    }
    return poses;
}

TEST(VehicleDeterminism, TwentySecondsOfScriptedDrivingGiveBitIdenticalPoses) {
    std::vector<float> a = drive(1234), b = drive(1234), c = drive(99);
    ASSERT_FALSE(a.empty());
    // The run did something worth comparing: the first car (the first pose of the last frame) drove off.
    const size_t perFrame = a.size() / (20 * 60);
    const float* last = a.data() + a.size() - perFrame;
    EXPECT_GT(glm::length(Vec3(last[0], last[1], last[2]) - Vec3(-4, 0.2f, 0)), 10.0f);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
    ASSERT_EQ(a.size(), c.size());
    EXPECT_NE(std::memcmp(a.data(), c.data(), a.size() * sizeof(float)), 0)
        << "other input must give other poses, or the comparison proves nothing";
}

} // namespace
} // namespace siren
