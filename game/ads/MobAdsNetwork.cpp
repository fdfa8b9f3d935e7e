// The wrapper's lifecycle, start, privacy flags, banner and MREC. The full-screen formats are in
// MobAdsFullScreen.cpp.
#include "game/ads/MobAdsNetwork.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/ads/AdAccount.h"
#include "game/ads/AdSystem.h"
#include "game/core/GameConstants.h"
#include "packages/adsdk/HouseAdNetwork.h"

namespace siren {

namespace {
// Set by the first awake and cleared only by that same object's destructor, so the end of a
// duplicate leaves it alone.
MobAdsNetwork* gInstance = nullptr;
constexpr double kOfflineRetrySeconds = 5.0;
} // namespace

MobAdsNetwork* MobAdsNetwork::instance() { return gInstance; }

MobAdsNetwork::~MobAdsNetwork() {
    // Nulls the shared pointer that the network's handlers still hold, which turns them into
    // no-ops. A duplicate has no token, because awake returns before making one.
    if (token_) *token_ = nullptr;
    if (gInstance == this) gInstance = nullptr;
}

void MobAdsNetwork::awake() {
    if (gInstance && gInstance != this) {
        // The scene carrying the wrapper was loaded again: the first one stays.
        duplicate_ = true;
        world().destroy(&gameObject());
        return;
    }
    gInstance = this;
    token_ = std::make_shared<MobAdsNetwork*>(this);
    gameObject().setKeepAcrossLoads(true);
}

// Null for a duplicate, without an AdSystem or with advertising off. Asked again at each use, so a
// change in AdSystem takes effect at the next call.
AdNetwork* MobAdsNetwork::net() const {
    if (duplicate_) return nullptr;
    AdSystem* system = world().system<AdSystem>();
    return system && system->advertisingOn() ? &system->wrapperNetwork() : nullptr;
}

const AdAccount* MobAdsNetwork::account() const {
    AdSystem* system = world().system<AdSystem>();
    return system && system->account() ? &*system->account() : nullptr;
}

bool MobAdsNetwork::advertisingOn() const { return net() != nullptr; }

// ---------------------------------------------------------------- start

void MobAdsNetwork::InitializeAds() {
    AdNetwork* network = net();
    if (!network) return;
    Platform* platform = world().platform();
    // Without a platform to ask, the game counts as online.
    bool online = !platform || platform->internetReachability() != Reachability::NotReachable;
    if (!online) {
        if (!offlineLogged_) Log::debug("Ad SDK start waits for the internet; checking every 5 s");
        offlineLogged_ = true;
        startRoutine(InitializeWithTimeDelay());
        return;
    }
    offlineLogged_ = false;
    // The player's answer reaches the network before it starts.
    setGDPR();
    Token token = token_;
    // The handler and the key are both set before initialize(), so a report made from inside that
    // call is not missed.
    network->setInitializedHandler([token](const AdSdkConfiguration&) {
        if (*token) (*token)->onInitialized();
    });
    network->setSdkKey(account()->sdkKey);
    network->initialize();
}

// initializedCalled admits one waiting routine: if InitializeAds is called twice while offline,
// the second routine takes the else branch and ends without retrying.
Routine MobAdsNetwork::InitializeWithTimeDelay() {
    if (!initializedCalled) {
        initializedCalled = true;
        co_await waitRealSeconds(kOfflineRetrySeconds);
        // Cleared before the retry; if the game is still offline, InitializeAds starts a new
        // routine, which would otherwise see the flag and end the chain.
        initializedCalled = false;
        InitializeAds();
    } else {
        co_await waitRealSeconds(0);
    }
}

void MobAdsNetwork::onInitialized() {
    if (started_) return;
    // Set before the set-ups, because load() ignores requests while it is false and the first ads
    // would never be asked for. The check above keeps a repeated report from creating the views
    // twice.
    started_ = true;
    Log::debug("Ad SDK initialized");
    setUpInterstitial();
    setUpRewarded(FullScreenFormat::Rewarded);
    setUpRewarded(FullScreenFormat::RewardedInterstitial);
    setUpBanner();
    setUpMRec();
}

void MobAdsNetwork::setGDPR() {
    AdNetwork* network = net();
    if (!network) return;
    PreferenceStore* prefs = world().prefs();
    // Only a stored 1 counts as consent; a missing store, a missing entry or another value gives
    // false.
    const bool accepted = prefs && prefs->getInt(GameConstants::privacy, 0) == 1;
    network->setHasUserConsent(accepted);
    network->setDoNotSell(false);
    network->setAgeRestrictedUser(false);
}

// ---------------------------------------------------------------- banner

void MobAdsNetwork::setUpBanner() {
    AdViewEvents& e = net()->bannerEvents();
    Token token = token_;
    e.loaded = [token](const std::string& unit, const AdInfo&) {
        if (!*token) return;
        Log::debug("Banner ad loaded");
        // Only while the game wants it: a refresh never brings back a banner it hid.
        if ((*token)->bannerWanted_) (*token)->net()->showBanner(unit);
    };
    e.loadFailed = [](const std::string&, const AdErrorInfo& error) {
        Log::debug("Banner ad failed to load with error code: " + error.message);
    };
    e.clicked = [](const std::string&, const AdInfo&) { Log::debug("Banner ad clicked"); };
    e.revenuePaid = [](const std::string&, const AdInfo&) { Log::debug("Banner ad revenue paid"); };
    const std::string& unit = account()->bannerUnit;
    net()->createBanner(unit, AdViewPosition::TopCenter);
    net()->setBannerBackgroundColor(unit, AdColor{0, 0, 0, 0});
    bannerCreated_ = true;
    // Serves a showBanner() made before the network was ready: that call could only set
    // bannerWanted_.
    if (bannerWanted_) net()->showBanner(unit);
}

void MobAdsNetwork::showBanner() {
    if (duplicate_) return;
    // Recorded even when nothing can be shown yet; setUpBanner and the loaded handler act on it
    // later.
    bannerWanted_ = true;
    if (bannerCreated_ && net()) net()->showBanner(account()->bannerUnit);
}

void MobAdsNetwork::hideBanner() {
    if (duplicate_) return;
    bannerWanted_ = false;
    if (bannerCreated_ && net()) net()->hideBanner(account()->bannerUnit);
}

void MobAdsNetwork::ToggleBannerVisibility() {
    // Follows its own flag, not bannerWanted_: after a direct showBanner() the first toggle asks
    // to show once more, and the second one hides.
    if (isBannerShowing) {
        hideBanner();
    } else {
        showBanner();
    }
    isBannerShowing = !isBannerShowing;
}

// ---------------------------------------------------------------- MREC

void MobAdsNetwork::setUpMRec() {
    AdViewEvents& e = net()->mrecEvents();
    // Only logs, unlike the banner's loaded handler: the MREC is shown from showMREC or at the end
    // of this set-up.
    e.loaded = [](const std::string&, const AdInfo&) { Log::debug("MRec ad loaded"); };
    e.loadFailed = [](const std::string&, const AdErrorInfo& error) {
        Log::debug("MRec ad failed to load with error code: " + error.message);
    };
    e.clicked = [](const std::string&, const AdInfo&) { Log::debug("MRec ad clicked"); };
    e.revenuePaid = [](const std::string&, const AdInfo&) { Log::debug("MRec ad revenue paid"); };
    net()->createMRec(account()->mrecUnit, AdViewPosition::BottomLeft);
    mrecCreated_ = true;
    if (mrecWanted_) net()->showMRec(account()->mrecUnit);
}

void MobAdsNetwork::showMREC() {
    if (duplicate_) return;
    mrecWanted_ = true;
    if (mrecCreated_ && net()) net()->showMRec(account()->mrecUnit);
}

void MobAdsNetwork::hideMREC() {
    if (duplicate_) return;
    mrecWanted_ = false;
    if (mrecCreated_ && net()) net()->hideMRec(account()->mrecUnit);
}

void MobAdsNetwork::ToggleMRecVisibility() {
    if (isMRecShowing) {
        hideMREC();
    } else {
        showMREC();
    }
    isMRecShowing = !isMRecShowing;
}

// ---------------------------------------------------------------- pause under full-screen ads

void MobAdsNetwork::cover(FullScreenFormat format) {
    // A second cover would save the paused scale 0 as the one to restore, and the game would stay
    // frozen after the ad.
    if (covering_) return;
    covering_ = true;
    coveringFormat_ = format;
    scaleBeforeAd_ = world().timeScale();
    world().setTimeScale(0);
}

void MobAdsNetwork::uncover(FullScreenFormat format) {
    // The format must match, so a late event of one format cannot lift the pause of another that
    // is now on screen.
    if (!covering_ || coveringFormat_ != format) return;
    covering_ = false;
    // A scale the game set while the ad was up (a new scene starting, say) wins.
    const float now = world().timeScale();
    world().setTimeScale(now != 0.0f ? now : scaleBeforeAd_);
}

// Restores the bookkeeping only and leaves the time scale as it is; holdPauseWhileCovered sets it
// to 0 at the next frame if needed.
void MobAdsNetwork::resumeCover(FullScreenFormat format, float scaleBefore) {
    covering_ = true;
    coveringFormat_ = format;
    scaleBeforeAd_ = scaleBefore;
}

void MobAdsNetwork::holdPauseWhileCovered() {
    if (!covering_) return;
    const float now = world().timeScale();
    if (now == 0.0f) return;
    // Keeps the scale the game just set for later. Example: an ad covers at scale 1, the game sets
    // 0.5, this stores 0.5 and pauses again, and uncover then restores 0.5.
    scaleBeforeAd_ = now;
    world().setTimeScale(0);
}

} // namespace siren
