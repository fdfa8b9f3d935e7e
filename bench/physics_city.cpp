// One fixed physics step in the real city: every collider the city builder makes (ground, water,
// bridges, buildings, trees, landmarks), the real police car template driving down the longest
// straight road at about 50 km/h, 20 kinematic traffic cars each with a trigger zone ahead moving
// along the lanes round it, 30 kinematic pedestrians walking the nearest pavements and 20 trigger
// points across the car's road (it drives through them). Goal: at most 150 us a step.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "game/GameTypes.h"
#include "game/ProcessState.h"
#include "game/city/CityBuilder.h"
#include "game/city/CityModel.h"
#include "packages/vehicle/VehicleController.h"

namespace {

using namespace siren;

constexpr float kDt = 1.0f / 60.0f;

void quietLog() {
    static int sink = Log::addSink([](LogLevel, const std::string&) {});
    (void)sink;
}

// Something kinematic that walks a polyline (a lane or a pavement loop) and starts over at its end.
struct Walker {
    GameObject* obj = nullptr;
    const Lane* lane = nullptr;
    float along = 0, speed = 0;
};

struct CityStreet {
    World world;
    PhysicsSystem* physics = nullptr;
    std::shared_ptr<const CityModel> city;
    GameObject* car = nullptr;
    VehicleController* controller = nullptr;
    const Lane* road = nullptr;
    std::vector<Walker> traffic, people;
    std::vector<Lane> pavements; // the sidewalk loops as polylines
    float roadStart = 0, roadEnd = 0;

    bool start(std::string& error) {
        static std::once_flag once;
        std::call_once(once, [] { registerAllTypes(); });
        resetProcessState();
        world.makeCurrent();
        world.setAssetRoot(SIREN_ASSETS);
        physics = world.addSystem<PhysicsSystem>();
        GameObject* cityObj = world.createObject("City");
        auto* builder = cityObj->addComponent<CityBuilder>();
        if (!builder->built()) {
            error = "city not built: " + builder->loadError;
            return false;
        }
        city = builder->model();
        road = longestStraightRoad();
        if (!road) {
            error = "no straight road";
            return false;
        }
        // Start and end a little inside the road, clear of the junctions.
        roadStart = 10;
        roadEnd = road->length - 10;

        car = world.instantiate("PoliceCar", road->pointAt(roadStart) + Vec3(0, 0.3f, 0),
                                lookRotation(road->directionAt(roadStart)));
        if (!car || !(controller = car->getComponent<VehicleController>())) {
            error = "PoliceCar did not instantiate";
            return false;
        }
        placeTrafficAndPeople();
        placeTriggerPoints();
        world.frame(InputState{}, kDt); // start steps: the car loads its spec and joins Bullet
        return physics->bodyCount() > 0;
    }

    ~CityStreet() { world.destroyAllNow(); }

    const Lane* longestStraightRoad() const {
        const Lane* best = nullptr;
        for (const Lane& l : city->lanes.lanes()) {
            if (l.isTurn() || l.length < 60) continue;
            float turn = glm::dot(l.directionAt(1), l.directionAt(l.length - 1));
            if (turn < 0.999f) continue;
            if (!best || l.length > best->length) best = &l;
        }
        return best;
    }

    void placeTrafficAndPeople() {
        // Traffic: lanes nearest the car's road, not the road itself (they would block the car).
        Vec3 mid = road->pointAt(road->length * 0.5f);
        std::vector<const Lane*> near;
        for (const Lane& l : city->lanes.lanes())
            if (&l != road && !l.isTurn() && l.length > 20) near.push_back(&l);
        std::sort(near.begin(), near.end(), [&](const Lane* a, const Lane* b) {
            return glm::distance(a->pointAt(a->length * 0.5f), mid) < glm::distance(b->pointAt(b->length * 0.5f), mid);
        });
        for (int i = 0; i < 20 && !near.empty(); ++i) {
            const Lane* l = near[size_t(i / 2) % near.size()];
            GameObject* t = world.createObject("traffic");
            t->addComponent<Rigidbody>()->isKinematic = true;
            auto* body = t->addComponent<BoxCollider>();
            body->setSize({2, 1.5f, 4.5f});
            body->setCenter({0, 0.75f, 0});
            body->setLayer(PhysicsLayer::Traffic);
            GameObject* zone = world.createObject("zone", t);
            zone->setLocalPosition({0, 0.75f, 5});
            auto* zc = zone->addComponent<BoxCollider>();
            zc->setSize({2.5f, 1.5f, 5});
            zc->setTrigger(true);
            zc->setLayer(PhysicsLayer::Trigger);
            traffic.push_back({t, l, (i % 2 ? 0.5f : 0.1f) * l->length, 8});
        }
        // People: the pavement loops nearest the car's road.
        for (const SidewalkLoop& s : city->sidewalks) {
            Lane l;
            l.points = s.points;
            float d = 0;
            for (size_t k = 0; k < l.points.size(); ++k) {
                if (k > 0) d += glm::distance(l.points[k - 1], l.points[k]);
                l.distance.push_back(d);
            }
            l.length = d;
            if (l.points.size() >= 2 && l.length > 10) pavements.push_back(std::move(l));
        }
        std::sort(pavements.begin(), pavements.end(), [&](const Lane& a, const Lane& b) {
            return glm::distance(a.pointAt(0), mid) < glm::distance(b.pointAt(0), mid);
        });
        for (int i = 0; i < 30 && !pavements.empty(); ++i) {
            const Lane& l = pavements[size_t(i / 6) % pavements.size()];
            GameObject* p = world.createObject("walker");
            p->addComponent<Rigidbody>()->isKinematic = true;
            auto* c = p->addComponent<CapsuleCollider>();
            c->setRadius(0.3f);
            c->setHeight(1.8f);
            c->setCenter({0, 0.9f, 0});
            c->setLayer(PhysicsLayer::Pedestrian);
            people.push_back({p, &l, float(i % 6) / 6 * l.length, 1.4f});
        }
        for (auto& t : traffic) move(t, 0);
        for (auto& p : people) move(p, 0);
    }

    void placeTriggerPoints() {
        for (int i = 0; i < 20; ++i) {
            float s = roadStart + 20 + (roadEnd - roadStart - 40) * float(i) / 19;
            GameObject* o = world.createObject("point");
            o->setPosition(road->pointAt(s) + Vec3(0, 1, 0));
            auto* c = o->addComponent<BoxCollider>();
            c->setSize({3, 2, 3});
            c->setTrigger(true);
            c->setLayer(PhysicsLayer::Trigger);
        }
    }

    static void move(Walker& w, float dt) {
        w.along += w.speed * dt;
        if (w.along > w.lane->length) w.along -= w.lane->length;
        Vec3 dir = w.lane->directionAt(w.along);
        w.obj->setPositionAndRotation(w.lane->pointAt(w.along), lookRotation(dir));
    }

    float alongRoad() const { return glm::dot(car->position() - road->pointAt(0), road->directionAt(0)); }

    void step() {
        for (auto& t : traffic) move(t, kDt);
        for (auto& p : people) move(p, kDt);
        // Past the end of the road the car is put back at its start, upright (a teleport: it keeps
        // its speed).
        if (alongRoad() > roadEnd)
            car->setPositionAndRotation(road->pointAt(roadStart) + Vec3(0, 0.3f, 0),
                                        lookRotation(road->directionAt(roadStart)));
        DrivingInput in;
        in.throttle = controller->speedKmh() < 50 ? 1.0f : 0.0f; // cruise at about 50 km/h
        controller->setInput(in);
        physics->fixedStep(world, kDt);
    }
};

void BM_PhysicsStepCity(benchmark::State& state) {
    quietLog();
    CityStreet street;
    std::string error;
    if (!street.start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (int i = 0; i < 300; ++i) street.step(); // settle: pairs exist, the car is rolling
    for (auto _ : state) street.step();
    state.counters["colliders"] = double(street.physics->colliderCount());
    state.counters["bodies"] = double(street.physics->bodyCount());
    state.counters["triggerPairs"] = double(street.physics->openTriggerPairs());
    state.counters["carSpeed"] = double(street.controller->speedKmh());
    state.SetLabel("goal <= 150 us");
}
BENCHMARK(BM_PhysicsStepCity)->Unit(benchmark::kMicrosecond);

} // namespace
