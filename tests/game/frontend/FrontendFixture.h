#pragma once
// A world with the real game types, the real assets and a headless platform on a temporary data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/core/World.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/GameTypes.h"
#include "game/ProcessState.h"
#include "game/core/GameConstants.h"

namespace siren::test {

struct FrontendFixture : ::testing::Test {
    std::filesystem::path dir;
    HeadlessPlatform platform;
    std::unique_ptr<PreferenceStore> prefs;
    std::unique_ptr<World> world;

    void SetUp() override {
        static bool registered = false;
        if (!registered) {
            registerAllTypes();
            registered = true;
        }
        resetProcessState();
        GameConstants::policyPanelOn = true; // as after the privacy panel was answered
        dir = std::filesystem::temp_directory_path() /
              ("siren-frontend-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        prefs = std::make_unique<PreferenceStore>(dir / "prefs.json");
        prefs->load();
        prefs->setInt("privacy", 1); // consent given earlier: the privacy panel stays closed
        newWorld();
    }
    void newWorld() {
        world.reset();
        world = std::make_unique<World>();
        world->setPlatform(&platform);
        world->setPrefs(prefs.get());
        world->setAssetRoot(SIREN_ASSETS);
    }
    void TearDown() override {
        world.reset();
        std::filesystem::remove_all(dir);
    }
    void frames(int n) {
        for (int k = 0; k < n; ++k) world->frame(InputState{}, 1.0f / 60);
    }
    void runFor(float s) { frames(int(s * 60.0f + 0.5f)); }
    GameObject* obj(const char* path) { return world->find(path); }
    bool active(const char* path) {
        GameObject* o = world->find(path);
        return o && o->activeInHierarchy();
    }
};

} // namespace siren::test
