#pragma once
// A world with this runtime's ad system on a quiet house network (1 s latency, no caps), a
// headless platform whose reachability the test sets, and one ad wrapper object.
#include <string>

#include "engine/core/Log.h"
#include "game/ads/AdSystem.h"
#include "game/ads/MobAdsNetwork.h"
#include "packages/adsdk/HouseAdNetwork.h"
#include "tests/game/GameFixture.h"
#include "tests/packages/adsdk/QuietHouseAds.h"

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

struct WrapperFixture : GameFixture {
    AdSystem* ads = nullptr;
    LogCapture log;

    void SetUp() override { setUpGame("ads"); }

    // A new world (a fresh runtime) with its ad system; no wrapper yet.
    void newWorld(HouseAdConfig cfg = quietHouseAds(), bool withAccount = true) {
        newWorldOn(SIREN_ASSETS);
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
    MobAdsNetwork* started(HouseAdConfig cfg = quietHouseAds()) {
        newWorld(std::move(cfg));
        MobAdsNetwork* w = addWrapper();
        w->InitializeAds();
        seconds(3);
        return w;
    }

    HouseAdNetwork& net() { return ads->network(); }
    void seconds(double s) { frames(int(s * 60.0 + 0.5)); }
    void setOnline(bool online) {
        platform.setReachability(online ? Reachability::ViaLocalAreaNetwork : Reachability::NotReachable);
    }
    FullScreenState state(FullScreenFormat f) { return net().state(f); }
};

} // namespace siren::test
