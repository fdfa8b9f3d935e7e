#pragma once
// A world with this runtime's ad system on a quiet house network (1 s latency, no caps), a
// headless platform whose reachability the test sets, and one ad wrapper object.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/GameTypes.h"
#include "game/ProcessState.h"
#include "game/ads/AdSystem.h"
#include "game/ads/MobAdsNetwork.h"
#include "packages/adsdk/HouseAdNetwork.h"

namespace siren::test {

inline AdAccount madeUpAccount() {
    AdAccount a;
    a.sdkKey = std::string(80, 'k') + "-test-";
    a.bannerUnit = "00000000000000b1";
    a.interstitialUnit = "00000000000000a1";
    a.rewardedUnit = "00000000000000c1";
    a.rewardedInterstitialUnit = a.rewardedUnit;
    a.mrecUnit = "00000000000000d1";
    return a;
}

inline HouseAdConfig quietNetwork() {
    HouseAdConfig cfg = HouseAdConfig::defaults();
    cfg.fillRate = 1.0;
    cfg.latencySeconds = 1.0;
    cfg.failCode = 0;
    cfg.frequencyCapSeconds = {0.0, 0.0, 0.0};
    cfg.rewardedWatchSeconds = 5.0;
    cfg.bannerRefreshSeconds = 30.0;
    return cfg;
}

struct WrapperFixture : ::testing::Test {
    std::filesystem::path dir;
    HeadlessPlatform platform;
    std::unique_ptr<PreferenceStore> prefs;
    std::unique_ptr<World> world;
    AdSystem* ads = nullptr;
    LogCapture log;

    void SetUp() override {
        registerAllTypes();
        resetProcessState();
        dir = std::filesystem::temp_directory_path() /
              ("siren-ads-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        prefs = std::make_unique<PreferenceStore>(dir / "prefs.json");
        prefs->load();
    }
    void TearDown() override {
        world.reset();
        std::filesystem::remove_all(dir);
    }

    // A new world (a fresh runtime) with its ad system; no wrapper yet.
    void newWorld(HouseAdConfig cfg = quietNetwork(), bool withAccount = true) {
        world.reset();
        world = std::make_unique<World>();
        world->setPlatform(&platform);
        world->setPrefs(prefs.get());
        world->setAssetRoot(SIREN_ASSETS);
        AdSystemSetup setup;
        setup.network = std::move(cfg);
        if (withAccount) setup.account = madeUpAccount();
        ads = world->addSystem<AdSystem>(*world, std::move(setup));
    }
    MobAdsNetwork* addWrapper() {
        GameObject* o = world->createObject("AdWrapper");
        return o->addComponent<MobAdsNetwork>();
    }
    // The usual start: a world, a wrapper, the network started and every format loaded.
    MobAdsNetwork* started(HouseAdConfig cfg = quietNetwork()) {
        newWorld(std::move(cfg));
        MobAdsNetwork* w = addWrapper();
        w->InitializeAds();
        seconds(3);
        return w;
    }

    HouseAdNetwork& net() { return ads->network(); }
    void frames(int n) {
        for (int k = 0; k < n; ++k) world->frame(InputState{}, 1.0f / 60);
    }
    void seconds(double s) { frames(int(s * 60.0 + 0.5)); }
    void setOnline(bool online) {
        platform.setReachability(online ? Reachability::ViaLocalAreaNetwork : Reachability::NotReachable);
    }
    FullScreenState state(FullScreenFormat f) { return net().state(f); }
};

} // namespace siren::test
