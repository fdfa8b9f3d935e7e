/*
 * Forwards the game's ad moments to the one live MobAdsNetwork through withWrapper, which drops a
 * request while no wrapper exists. initializeSDK starts ads and analytics, and
 * GameConstants::firstTimeAdCheck remembers the start, so later calls only refresh the privacy
 * flags. Separately, registerStartupHook leads to RunOnStart and from there to Quit, which logs
 * the active scene when the game exits.
 */
#include "game/ads/BrindleAdHandler.h"

#include <mutex>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "game/ads/MobAdsNetwork.h"
#include "game/analytics/Analytics.h"
#include "game/core/GameConstants.h"

namespace siren {

namespace {

// A facade request before the wrapper exists cannot be served: the game goes on without the ad.
template <class F>
void withWrapper(F&& f) {
    // Looked up at each call and not kept, because instance() goes back to null once the wrapper
    // is destroyed.
    if (MobAdsNetwork* w = MobAdsNetwork::instance()) f(*w);
}

} // namespace

// The argument is ignored: consent comes from the stored preference that setGDPR reads, so the
// player's answer must be stored before this call.
void BrindleAdHandler::initializeSDK(bool) {
    MobAdsNetwork* wrapper = MobAdsNetwork::instance();
    if (GameConstants::firstTimeAdCheck) {
        // Started already; a new answer still reaches the network's privacy flags.
        if (wrapper) wrapper->setGDPR();
        return;
    }
    if (!wrapper) {
        // Left unset, so the first answer given where the wrapper exists still starts ads.
        Log::warning("BrindleAdHandler: no ad wrapper yet; advertising is not started");
        Analytics::initialize(true);
        return;
    }
    // Set even if InitializeAds finds no internet: the wrapper then retries by itself and needs no
    // second start from here.
    GameConstants::firstTimeAdCheck = true;
    wrapper->InitializeAds();
    Analytics::initialize(true);
}

void BrindleAdHandler::showBanner() { withWrapper([](MobAdsNetwork& w) { w.showBanner(); }); }
void BrindleAdHandler::hideBanner() { withWrapper([](MobAdsNetwork& w) { w.hideBanner(); }); }
void BrindleAdHandler::showPlayButtonInterstitial() { withWrapper([](MobAdsNetwork& w) { w.ShowInterstitial(); }); }
void BrindleAdHandler::showPauseMenuInterstitial() { withWrapper([](MobAdsNetwork& w) { w.ShowInterstitial(); }); }
void BrindleAdHandler::showExitInterstitial() { withWrapper([](MobAdsNetwork& w) { w.ShowInterstitial(); }); }
void BrindleAdHandler::showSuccessInterstitial() { withWrapper([](MobAdsNetwork& w) { w.ShowInterstitial(); }); }
void BrindleAdHandler::showFailureInterstitial() { withWrapper([](MobAdsNetwork& w) { w.ShowInterstitial(); }); }
void BrindleAdHandler::showPauseInterstitial() { withWrapper([](MobAdsNetwork& w) { w.ShowInterstitial(); }); }

void BrindleAdHandler::loadRewaredVideo() {
    withWrapper([](MobAdsNetwork& w) {
        // Both formats are requested because ShowRewardedAd falls back to the rewarded
        // interstitial when no rewarded ad is ready.
        w.LoadRewardedAd();
        w.LoadRewardedInterstitialAd();
    });
}

// Passes no actions of its own: a reward earned here runs the success action still pending from
// ShowRewardedAd, if there is one.
void BrindleAdHandler::showRewardedVideo() { withWrapper([](MobAdsNetwork& w) { w.ShowRewardedInterstitialAd(); }); }
bool BrindleAdHandler::isTesselRewardedAvailable() { return false; }
void BrindleAdHandler::showMREC() { withWrapper([](MobAdsNetwork& w) { w.showMREC(); }); }
void BrindleAdHandler::hideMREC() { withWrapper([](MobAdsNetwork& w) { w.hideMREC(); }); }

void BrindleAdHandler::registerStartupHook() {
    // The flag keeps repeated or concurrent calls down to one hook; a second one would add Quit
    // again and report the exit twice.
    static std::once_flag once;
    std::call_once(once, [] { Platform::addStartupHook(&BrindleAdHandler::RunOnStart); });
}

void BrindleAdHandler::RunOnStart() {
    World* world = World::current();
    Platform* platform = world ? world->platform() : nullptr;
    if (!platform) {
        Log::warning("BrindleAdHandler: no platform at start-up; the exit report is off");
        return;
    }
    platform->addQuittingListener(&BrindleAdHandler::Quit);
}

void BrindleAdHandler::Quit() {
    World* world = World::current();
    // Without a world the exit is still reported, with an empty scene name.
    const std::string scene = world ? world->activeSceneName() : std::string();
    Analytics::LogEvent("GameExitted: ", scene, 1);
}

} // namespace siren
