#pragma once
// A straight test street for the city actors' tests: the real physics, the real templates from
// the asset folder, and a stand-in police car (a dynamic body with a trigger zone in front, both
// tagged "Player", under a holder object as in the gameplay scene).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/HeadlessPlatform.h"
#include "game/ProcessState.h"
#include "game/actors/Civilian.h"
#include "game/actors/PedestrianSpawner.h"
#include "game/actors/SpawnArea.h"
#include "game/actors/Traffic.h"
#include "game/actors/TrafficPullOver.h"
#include "game/actors/TrafficSpacing.h"
#include "game/actors/TrafficSpawner.h"
#include "game/city/CityBuilder.h"
#include "game/city/CityModel.h"
#include "game/core/GameConstants.h"
#include "packages/paths/PathMover.h"
#include "packages/vehicle/PoliceSiren.h"
#include "tests/game/GameFixture.h"

namespace siren::test {

struct Street : ::testing::Test {
    HeadlessPlatform platform;
    World world;
    PhysicsSystem* physics = nullptr;
    GameObject* player = nullptr;
    PoliceSiren* siren = nullptr;

    void SetUp() override {
        registerTypesOnce();
        resetProcessState();
        platform.seedRandom(3);
        world.setPlatform(&platform);
        world.setAssetRoot(SIREN_ASSETS);
        physics = world.addSystem<PhysicsSystem>();
        // A stand-in police car: a dynamic body without gravity and a trigger zone in front, both
        // tagged "Player" as on the real vehicles, under a holder object as in the gameplay scene.
        GameObject* holder = world.createObject("Vehicles");
        holder->setPosition(Vec3(-40, 0, 15));
        player = world.createObject("Player", holder);
        player->setTag(tags::kPlayer);
        auto* rb = player->addComponent<Rigidbody>();
        rb->mass = 1400;
        rb->useGravity = false;
        rb->setFreezeRotation(true);
        auto* body = player->addComponent<BoxCollider>();
        body->setSize({1.8f, 1.15f, 4.4f});
        body->setCenter({0, 0.88f, 0});
        GameObject* zone = world.createObject("Zone", player);
        zone->setTag(tags::kPlayer);
        zone->setLocalPosition({0, 0.88f, 4.7f});
        auto* zc = zone->addComponent<BoxCollider>();
        zc->setTrigger(true);
        zc->setSize({2.4f, 1.15f, 5});
        siren = world.createObject("Siren", player)->addComponent<PoliceSiren>();
        park(Vec3(300, 0, 300));
    }
    void park(Vec3 at, float yawDegrees = 0) {
        player->setPositionAndRotation(at, eulerDegrees(Vec3(0, yawDegrees, 0)));
        auto* rb = player->getComponent<Rigidbody>();
        rb->setVelocity(Vec3(0));
    }
    GameObject* car(const char* tmpl, std::vector<Vec3> path, float speed) {
        GameObject* o = world.instantiate(tmpl, path.front(), identityQuat());
        EXPECT_NE(o, nullptr) << tmpl;
        auto* m = o->getComponent<PathMover>();
        m->setPath(std::move(path), false);
        m->speed = speed;
        return o;
    }
    static Traffic& traffic(GameObject* o) { return *o->getComponent<Traffic>(); }
    static bool moving(GameObject* o) { return o->getComponent<PathMover>()->moving(); }
    void frames(int n) {
        for (int k = 0; k < n; ++k) world.frame(InputState{}, 1.0f / 60);
    }
    void runFor(float s) { frames(int(s * 60 + 0.5f)); }
    // Runs and returns the least centre distance seen between two objects.
    float closestWhile(float seconds, GameObject* a, GameObject* b) {
        float least = 1e9f;
        for (int k = 0; k < int(seconds * 60); ++k) {
            frames(1);
            least = std::min(least, spawn::flatDistance(a->position(), b->position()));
        }
        return least;
    }
    size_t named(const char* name) {
        size_t n = 0;
        for (GameObject* r : world.roots()) n += r->name() == name && !r->destroyPending();
        return n;
    }
};

} // namespace siren::test
