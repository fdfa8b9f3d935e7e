#pragma once
// A world with the real game types on the small gameplay fixture scene (tests/data/scenes), a
// headless platform, a store on a temporary folder and an analytics service that records events.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Text.h"
#include "game/GameTypes.h"
#include "game/ProcessState.h"
#include "game/analytics/Analytics.h"
#include "game/core/GameConstants.h"
#include "game/gameplay/GamePlayManager.h"
#include "packages/analyticsdk/AnalyticsService.h"

#include <unistd.h>

namespace siren::test {

struct RecordingAnalytics : AnalyticsService {
    std::vector<std::string> events; // custom ids, and "progression:STATUS:SCORE"
    void start() override {}
    void customEvent(const std::string& id) override { events.push_back(id); }
    void progressionEvent(ProgressionStatus s, const std::string&, const std::string&, int score) override {
        const char* n = s == ProgressionStatus::Start ? "start" : s == ProgressionStatus::Complete ? "complete" : "fail";
        events.push_back(std::string("progression:") + n + ":" + std::to_string(score));
    }
    void adEvent(AdAction, AdType, const std::string& network, const std::string& placement) override {
        events.push_back("ad:" + network + ":" + placement);
    }
    void endSession() override {}
    int count(const std::string& id) const { return int(std::count(events.begin(), events.end(), id)); }
};

struct GameplayFixture : ::testing::Test {
    std::filesystem::path dir;
    HeadlessPlatform platform;
    std::unique_ptr<PreferenceStore> prefs;
    std::unique_ptr<World> world;
    RecordingAnalytics analytics;

    void SetUp() override {
        static bool registered = false;
        if (!registered) {
            registerAllTypes();
            registered = true;
        }
        resetProcessState();
        Analytics::setService(&analytics);
        dir = std::filesystem::temp_directory_path() /
              ("siren-gameplay-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        prefs = std::make_unique<PreferenceStore>(dir / "prefs.json");
        prefs->load();
        world = std::make_unique<World>();
        world->makeCurrent();
        world->setPlatform(&platform);
        world->setPrefs(prefs.get());
        world->setAssetRoot(SIREN_TEST_DATA);
    }
    void TearDown() override {
        world.reset();
        Analytics::setService(nullptr);
        std::filesystem::remove_all(dir);
        resetProcessState();
    }

    // Loads the scene and runs its first frame (every start step).
    void load(const char* scene = "GameplayBasic") {
        ASSERT_TRUE(world->loadSceneNow(scene)) << world->lastLoadError();
        frames(1);
    }
    void frames(int n) {
        for (int k = 0; k < n; ++k) world->frame(InputState{}, 1.0f / 60);
    }
    void seconds(float s) { frames(int(s * 60.0f + 0.5f)); }

    GamePlayManager& gpm() { return *world->findObjectOfType<GamePlayManager>(true); }
    GameObject* obj(const char* path) { return world->find(path); }
    bool active(const char* path) {
        GameObject* o = world->find(path);
        return o && o->activeInHierarchy();
    }
    std::string text(const char* path) {
        GameObject* o = world->find(path);
        Text* t = o ? o->getComponent<Text>() : nullptr;
        return t ? t->text : "<no text at " + std::string(path) + ">";
    }
    int pref(const char* key, int def = -12345) { return prefs->getInt(key, def); }
};

} // namespace siren::test
