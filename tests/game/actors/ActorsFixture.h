#pragma once
// A world with the game's types and a player vehicle (tag "Player", a body and a box), for tests
// that drive traffic and people by calling their contact steps directly.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/ProcessState.h"
#include "tests/game/GameFixture.h"

namespace siren::test {

struct Actors : ::testing::Test {
    World world;
    GameObject* player = nullptr;
    BoxCollider* playerBody = nullptr;
    void SetUp() override {
        registerTypesOnce();
        resetProcessState();
        world.setAssetRoot(SIREN_TEST_DATA);
        player = world.createObject("Player");
        player->setTag("Player");
        player->addComponent<Rigidbody>();
        playerBody = player->addComponent<BoxCollider>();
    }
    void frames(int n) {
        for (int k = 0; k < n; ++k) world.frame(InputState{}, 1.0f / 60);
    }
    void runFor(float s) { frames(int(s * 60 + 0.5f)); }
    Collision bumpFrom(GameObject& o) {
        Collision c;
        c.gameObject = o.ref();
        c.collider = o.getComponent<Collider>();
        c.rigidbody = o.getComponent<Rigidbody>();
        return c;
    }
};

} // namespace siren::test
