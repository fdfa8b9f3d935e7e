#pragma once
// A world with the real game types on the small gameplay fixture scene (tests/data/scenes), a
// headless platform, a store on a temporary folder and an analytics service that records events.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/Text.h"
#include "game/analytics/Analytics.h"
#include "game/core/GameConstants.h"
#include "game/gameplay/GamePlayManager.h"
#include "packages/analyticsdk/AnalyticsService.h"
#include "tests/game/GameFixture.h"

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

struct GameplayFixture : GameFixture {
    RecordingAnalytics analytics;

    void SetUp() override {
        setUpGame("gameplay");
        Analytics::setService(&analytics);
        newWorldOn(SIREN_TEST_DATA);
    }
    void TearDown() override {
        GameFixture::TearDown();
        Analytics::setService(nullptr);
        resetProcessState();
    }

    // Loads the scene and runs its first frame (every start step).
    void load(const char* scene = "GameplayBasic") {
        ASSERT_TRUE(world->loadSceneNow(scene)) << world->lastLoadError();
        frames(1);
    }
    void seconds(float s) { frames(int(s * 60.0f + 0.5f)); }

    GamePlayManager& gpm() { return *world->findObjectOfType<GamePlayManager>(true); }
    std::string text(const char* path) {
        GameObject* o = world->find(path);
        Text* t = o ? o->getComponent<Text>() : nullptr;
        return t ? t->text : "<no text at " + std::string(path) + ">";
    }
    int pref(const char* key, int def = -12345) { return prefs->getInt(key, def); }
};

} // namespace siren::test
