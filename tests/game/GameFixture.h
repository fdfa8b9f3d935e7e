#pragma once
// What the fixtures with the real game types start from: the types registered once, the
// process-wide values as a fresh process has them, a data folder of the test's own (named after the
// test, removed afterwards) with a loaded preference store in it, the level tables the game ships,
// a headless platform, and a World on that store and platform.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/GameTypes.h"
#include "game/ProcessState.h"
#include "game/gameplay/LevelTables.h"

namespace siren::test {

// Every layer's component types, registered once per test program.
inline void registerTypesOnce() {
    static const bool registered = (registerAllTypes(), true);
    (void)registered;
}

struct GameFixture : ::testing::Test {
    std::filesystem::path dir;
    HeadlessPlatform platform;
    std::unique_ptr<PreferenceStore> prefs;
    std::unique_ptr<World> world;

    // The types, fresh process values, and the data folder "siren-KIND-PID-TEST" with its store.
    void setUpGame(const char* kind) {
        registerTypesOnce();
        resetProcessState();
        ASSERT_TRUE(LevelTables::loadCurrent(SIREN_ASSETS));
        dir = std::filesystem::temp_directory_path() /
              ("siren-" + std::string(kind) + "-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        prefs = std::make_unique<PreferenceStore>(dir / "prefs.json");
        prefs->load();
    }
    // A new World (a fresh runtime: the old one goes first) reading the scenes under `assets`.
    void newWorldOn(const std::filesystem::path& assets) {
        world.reset();
        world = std::make_unique<World>();
        world->setPlatform(&platform);
        world->setPrefs(prefs.get());
        world->setAssetRoot(assets);
    }
    void TearDown() override {
        world.reset();
        std::filesystem::remove_all(dir);
    }

    void frames(int n) {
        for (int k = 0; k < n; ++k) world->frame(InputState{}, 1.0f / 60);
    }
    GameObject* obj(const char* path) { return world->find(path); }
    bool active(const char* path) {
        GameObject* o = world->find(path);
        return o && o->activeInHierarchy();
    }
};

} // namespace siren::test
