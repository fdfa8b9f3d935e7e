#pragma once
// The ad wrapper: the one component that talks to the ad network. One instance per process: it
// survives scene loads, and a later copy (its scene loaded again) destroys itself at creation.
// Scenes reach it through BrindleAdHandler; gameplay asks for rewarded videos through
// requestRewardedAd.
//
// Start: InitializeAds checks the internet; offline, it retries every 5 s of real time (one
// waiting routine at most). The privacy flags are set before the network starts: has-user-consent
// is true only when the player accepted ("privacy" 1).
//
// Formats: the banner (top centre) shows only while the game last asked for it; the MREC (bottom
// left) likewise. Interstitial, rewarded and rewarded interstitial are kept loaded; a failed load
// is retried after 2, 4, 8, 16, 32, then 64 s of real time, so a paused game still gets its ad.
//
// While a full-screen ad covers the game the world is paused (time scale 0); the scale it had, or
// one the game set meanwhile, comes back when the ad closes or fails to show.
//
// Rewarded requests: exactly one of the two actions runs, once, and never for a requester that
// no longer exists: success when the reward is earned; fail when nothing can be shown (no network
// start, nothing ready), when either rewarded format fails to display, or when the player closes
// the ad before earning the reward.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "packages/adsdk/AdNetwork.h"

namespace siren {

struct AdAccount;

class MobAdsNetwork : public Component {
public:
    bool isBannerShowing = false;  // what the two toggles did, nothing else
    bool isMRecShowing = false;
    int32_t interstitialRetryAttempt = 0;
    int32_t rewardedRetryAttempt = 0;
    int32_t rewardedInterstitialRetryAttempt = 0;
    bool initializedCalled = false;  // a delayed start routine is waiting

    // The one live wrapper; null until the first is created (and after it is gone).
    static MobAdsNetwork* instance();

    ~MobAdsNetwork() override;
    void awake() override;

    // ---- start, privacy, banner and MREC ----
    void InitializeAds();
    Routine InitializeWithTimeDelay();
    void setGDPR();  // the flags from the stored answer; again whenever the player answers
    void showBanner();
    void hideBanner();
    void ToggleBannerVisibility();
    void showMREC();
    void hideMREC();
    void ToggleMRecVisibility();

    // ---- full-screen formats ----
    void LoadInterstitial();
    void ShowInterstitial();
    void LoadRewardedAd();
    void ShowRewardedAd(Component* requester, std::function<void()> success, std::function<void()> fail);
    void OnSuccess();
    void LoadRewardedInterstitialAd();
    void ShowRewardedInterstitialAd();

    // ---- state ----
    bool advertisingOn() const;     // an account and a network to talk to
    bool started() const { return started_; }  // the network reported it has initialized
    bool coveredByAd() const { return covering_; }
    FullScreenFormat coveringFormat() const { return coveringFormat_; }
    float scaleBeforeAd() const { return scaleBeforeAd_; }
    // A replay whose recorded run started under a full-screen ad starts under it too.
    void resumeCover(FullScreenFormat format, float scaleBefore);
    bool hasPendingReward() const { return pending_.has_value(); }
    // Called by AdSystem at the start of every frame: keeps the world paused under an ad.
    void holdPauseWhileCovered();

    // Seconds before the next load after `attempt` failures in a row: 2^min(6, attempt).
    static double retryDelaySeconds(int32_t attempt);

    static void describe(Describe<MobAdsNetwork>& d) {
        d.field("isBannerShowing", &MobAdsNetwork::isBannerShowing)
            .field("isMRecShowing", &MobAdsNetwork::isMRecShowing)
            .field("interstitialRetryAttempt", &MobAdsNetwork::interstitialRetryAttempt)
            .field("rewardedRetryAttempt", &MobAdsNetwork::rewardedRetryAttempt)
            .field("rewardedInterstitialRetryAttempt", &MobAdsNetwork::rewardedInterstitialRetryAttempt)
            .field("initializedCalled", &MobAdsNetwork::initializedCalled)
            .op("InitializeAds", &MobAdsNetwork::InitializeAds)
            .op("showBanner", &MobAdsNetwork::showBanner)
            .op("hideBanner", &MobAdsNetwork::hideBanner)
            .op("ToggleBannerVisibility", &MobAdsNetwork::ToggleBannerVisibility)
            .op("showMREC", &MobAdsNetwork::showMREC)
            .op("hideMREC", &MobAdsNetwork::hideMREC)
            .op("ToggleMRecVisibility", &MobAdsNetwork::ToggleMRecVisibility)
            .op("LoadInterstitial", &MobAdsNetwork::LoadInterstitial)
            .op("ShowInterstitial", &MobAdsNetwork::ShowInterstitial)
            .op("LoadRewardedAd", &MobAdsNetwork::LoadRewardedAd)
            .op("OnSuccess", &MobAdsNetwork::OnSuccess)
            .op("LoadRewardedInterstitialAd", &MobAdsNetwork::LoadRewardedInterstitialAd)
            .op("ShowRewardedInterstitialAd", &MobAdsNetwork::ShowRewardedInterstitialAd);
    }

private:
    struct PendingReward {
        bool bound = false;         // made for a requester: runs only while it exists
        Ref<Component> requester;
        std::function<void()> success;
        std::function<void()> fail;
    };
    // Handlers hold this token, not the wrapper: once the wrapper is gone they do nothing.
    using Token = std::shared_ptr<MobAdsNetwork*>;

    AdNetwork* net() const;
    const AdAccount* account() const;
    const std::string& unitOf(FullScreenFormat format) const;
    int32_t& retryCounter(FullScreenFormat format);
    const char* loadFailedText(FullScreenFormat format) const;

    void onInitialized();
    void setUpBanner();
    void setUpMRec();
    void setUpInterstitial();
    void setUpRewarded(FullScreenFormat format);
    void load(FullScreenFormat format);
    void onLoadFailed(FullScreenFormat format, const AdErrorInfo& error);
    Routine retryLoad(FullScreenFormat format, double seconds);

    void cover(FullScreenFormat format);
    void uncover(FullScreenFormat format);
    void runSuccess();
    void runFail();
    static void runIfAlive(PendingReward reward, bool success);

    bool duplicate_ = false;
    bool started_ = false;
    bool offlineLogged_ = false;
    bool bannerWanted_ = false, mrecWanted_ = false;
    bool bannerCreated_ = false, mrecCreated_ = false;
    bool covering_ = false;
    FullScreenFormat coveringFormat_ = FullScreenFormat::Interstitial;
    float scaleBeforeAd_ = 1.0f;
    std::optional<PendingReward> pending_;
    Token token_;
};

} // namespace siren
