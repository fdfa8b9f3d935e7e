// One fixed physics step of a busy street: a raycast car driving (all awake), 20 kinematic traffic
// cars each with a trigger zone ahead, 30 kinematic pedestrians, 20 more trigger points and 300
// static buildings on a ground slab, with the default layer matrix (everything meets everything).
// Goal: at most 150 us a step.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RaycastVehicle.h"
#include "engine/physics/Rigidbody.h"

namespace {

using namespace siren;

constexpr float kDt = 1.0f / 60.0f;

GameObject* staticBox(World& w, const char* name, Vec3 pos, Vec3 size, int32_t layer, bool trigger = false) {
    GameObject* o = w.createObject(name);
    o->setPosition(pos);
    auto* c = o->addComponent<BoxCollider>();
    c->setSize(size);
    c->setLayer(layer);
    c->setTrigger(trigger);
    return o;
}

struct Street {
    World world;
    PhysicsSystem* physics = world.addSystem<PhysicsSystem>();
    std::vector<GameObject*> traffic, people;
    GameObject* car = nullptr;
    RaycastVehicle vehicle; // Bullet's stock tuning, four wheels, rear-wheel drive
    int frame = 0;

    explicit Street(int buildings) {
        staticBox(world, "ground", {0, -0.5f, 0}, {400, 1, 400}, PhysicsLayer::Ground);
        // Buildings on a 12 m grid with 8 m blocks, leaving streets between them; past 300 they are
        // stacked upwards (what a whole city's kerbs, railings and props add in count).
        for (int i = 0; i < buildings; ++i) {
            int k = i % 300;
            float x = float(k % 20 - 10) * 12 + 6, z = float(k / 20 - 8) * 12 + 6;
            staticBox(world, "building", {x, 5 + 10 * float(i / 300), z}, {8, 10, 8}, PhysicsLayer::Building);
        }
        for (int i = 0; i < 20; ++i)
            staticBox(world, "point", {float(i % 5) * 24 - 48, 1, float(i / 5) * 24 - 36}, {3, 2, 3},
                      PhysicsLayer::Trigger, true);
        for (int i = 0; i < 20; ++i) {
            GameObject* t = world.createObject("traffic");
            t->setPosition({float(i) * 12 - 120, 0.8f, 0});
            t->addComponent<Rigidbody>()->isKinematic = true;
            auto* body = t->addComponent<BoxCollider>();
            body->setSize({2, 1.5f, 4.5f});
            body->setLayer(PhysicsLayer::Traffic);
            GameObject* zone = world.createObject("zone", t);
            zone->setLocalPosition({0, 0, 5});
            auto* zc = zone->addComponent<BoxCollider>();
            zc->setSize({2.5f, 1.5f, 5});
            zc->setTrigger(true);
            zc->setLayer(PhysicsLayer::Trigger);
            traffic.push_back(t);
        }
        for (int i = 0; i < 30; ++i) {
            GameObject* p = world.createObject("walker");
            p->setPosition({float(i) * 8 - 120, 0.9f, 1.5f});
            p->addComponent<Rigidbody>()->isKinematic = true;
            auto* c = p->addComponent<CapsuleCollider>();
            c->setRadius(0.3f);
            c->setHeight(1.8f);
            c->setLayer(PhysicsLayer::Pedestrian);
            people.push_back(p);
        }
        car = world.createObject("player");
        car->setPosition({-100, 1.2f, -12}); // down the street south of the traffic, facing +X
        car->setRotation(eulerDegrees({0, 90, 0}));
        auto* rb = car->addComponent<Rigidbody>();
        rb->mass = 1200;
        auto* cc = car->addComponent<BoxCollider>();
        cc->setSize({1.8f, 0.8f, 4.2f});
        cc->setLayer(PhysicsLayer::Player);
        physics->fixedStep(world, kDt); // puts the bodies into the simulation
        std::vector<RaycastVehicle::Wheel> wheels(4);
        for (int i = 0; i < 4; ++i) {
            wheels[size_t(i)].front = i < 2;
            wheels[size_t(i)].connection = {i % 2 ? 0.8f : -0.8f, -0.2f, i < 2 ? 1.4f : -1.4f};
        }
        vehicle.attach(world, [this](float dt) { drive(dt); });
        vehicle.build(*rb, RaycastVehicle::Tuning{}, wheels);
    }

    // Inside the step: cruise at about 50 km/h on the rear wheels.
    void drive(float dt) {
        vehicle.wake(); // all awake
        float force = speedKmh() < 50 ? 1500.0f : 0.0f;
        const float grip = RaycastVehicle::Tuning{}.frictionSlip;
        for (int w = 0; w < 4; ++w) vehicle.setWheelInput(w, 0, w >= 2 ? force : 0.0f, 0, grip);
        vehicle.updateWheels(dt);
    }

    float speedKmh() const { return glm::length(vehicle.chassis().velocity) * 3.6f; }

    void step() {
        ++frame;
        // Scripts move the kinematic actors; the car drives down its street and is put back at the
        // start when it reaches the end (a teleport: it keeps its speed).
        for (size_t i = 0; i < traffic.size(); ++i) {
            Vec3 p = traffic[i]->position();
            p.x += 0.15f;
            if (p.x > 120) p.x -= 240;
            traffic[i]->setPosition(p);
        }
        for (size_t i = 0; i < people.size(); ++i) {
            Vec3 p = people[i]->position();
            p.x += 0.02f * (i % 2 ? 1.0f : -1.0f);
            people[i]->setPosition(p);
        }
        if (car->position().x > 100) car->setPosition(car->position() - Vec3(200, 0, 0));
        physics->fixedStep(world, kDt);
    }
};

void BM_PhysicsStepBusyStreet(benchmark::State& state) {
    Street street(int(state.range(0)));
    for (int i = 0; i < 120; ++i) street.step(); // settle: pairs exist, the car is rolling
    for (auto _ : state) street.step();
    state.counters["colliders"] = double(street.physics->colliderCount());
    state.counters["triggerPairs"] = double(street.physics->openTriggerPairs());
    state.counters["carSpeed"] = double(street.speedKmh());
    state.SetLabel(state.range(0) <= 300 ? "goal <= 150 us" : "a whole city's count of static boxes; no goal");
}
BENCHMARK(BM_PhysicsStepBusyStreet)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);

} // namespace
