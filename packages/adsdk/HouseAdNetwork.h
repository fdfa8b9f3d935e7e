#pragma once
// Our own ad network: fills every format from a local inventory of house ads, with the fill
// rate, latency, failure code and frequency caps of HouseAdConfig, and honours reachability.
//
// Time is the real clock handed to pump() once a frame on the main thread; calls between two
// pumps use the time of the last one, calls before the first pump count from that first pump. Nothing is delivered inside a call: every event waits in
// a queue until a pump finds it due.
//
// A full-screen ad on screen is an overlay that the app draws and the player closes:
// closeOverlay() early pays nothing; a rewarded format pays once it has been on screen for the
// required watch time (the reward event comes while it is still showing), and finishOverlay()
// plays it to its end at once.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>

#include "packages/adsdk/AdEventQueue.h"
#include "packages/adsdk/AdNetwork.h"
#include "packages/adsdk/HouseAdConfig.h"

namespace siren {

// A banner or MREC as the renderer sees it.
struct AdViewState {
    bool created = false;
    AdViewPosition position = AdViewPosition::TopCenter;
    AdColor background;
    bool showRequested = false;
    std::optional<HouseAd> ad;  // the poster loaded into it, if any

    // Drawn only when created, asked to show and filled.
    bool visible() const { return created && showRequested && ad.has_value(); }
};

struct AdOverlay {
    FullScreenFormat format = FullScreenFormat::Interstitial;
    std::string unitId;
    HouseAd ad;
    double elapsedSeconds = 0.0;
    double requiredWatchSeconds = 0.0;  // 0 for formats that pay nothing
    bool rewardEarned = false;
};

enum class FullScreenState { None, Ready, Showing };
const char* fullScreenStateName(FullScreenState state);  // "none", "ready", "showing"

class HouseAdNetwork final : public AdNetwork {
public:
    // online: asked whenever reachability matters; empty means always online.
    explicit HouseAdNetwork(HouseAdConfig config = HouseAdConfig::defaults(),
                            std::function<bool()> online = {}, std::uint32_t seed = 1);
    // Queued events point back at this object: it stays where it was made.
    HouseAdNetwork(const HouseAdNetwork&) = delete;
    HouseAdNetwork& operator=(const HouseAdNetwork&) = delete;

    // ---- AdNetwork ----
    // realNowSeconds: a real-time clock that never goes back (a step back is ignored).
    void pump(double realNowSeconds) override;
    void setSdkKey(const std::string& key) override;
    void initialize() override;
    bool isInitialized() const override { return init_ == Init::Done; }

    void setHasUserConsent(bool value) override { consent_ = value; }
    bool hasUserConsent() const override { return consent_; }
    void setDoNotSell(bool value) override { doNotSell_ = value; }
    bool doNotSell() const override { return doNotSell_; }
    void setAgeRestrictedUser(bool value) override { ageRestricted_ = value; }
    bool ageRestrictedUser() const override { return ageRestricted_; }

    void createBanner(const std::string& unitId, AdViewPosition position) override;
    void setBannerBackgroundColor(const std::string& unitId, AdColor color) override;
    void showBanner(const std::string& unitId) override;
    void hideBanner(const std::string& unitId) override;
    void createMRec(const std::string& unitId, AdViewPosition position) override;
    void showMRec(const std::string& unitId) override;
    void hideMRec(const std::string& unitId) override;

    void load(FullScreenFormat format, const std::string& unitId) override;
    bool isReady(FullScreenFormat format, const std::string& unitId) const override;
    void show(FullScreenFormat format, const std::string& unitId) override;

    // ---- runtime knobs (automation: set ads fill|latency|failcode) ----
    void setFillRate(double rate);
    void setLatency(double seconds);
    void setFailCode(int code);  // 0 = none; otherwise every load fails with it
    const HouseAdConfig& config() const { return cfg_; }

    // ---- what the app draws and the automation checks ----
    const AdViewState& banner() const { return banner_.state; }
    const AdViewState& mrec() const { return mrec_.state; }
    bool bannerVisible() const { return banner_.state.visible(); }
    bool mrecVisible() const { return mrec_.state.visible(); }
    FullScreenState state(FullScreenFormat format) const;
    std::optional<AdOverlay> currentOverlay() const { return overlay_; }

    // ---- the player's hand on the ads ----
    bool closeOverlay();   // early close: hidden only (a reward already earned stays earned)
    bool finishOverlay();  // watched to the end: reward (rewarded formats, once) then hidden
    bool clickOverlay();
    bool clickBanner();
    bool clickMRec();

    std::size_t pendingEvents() const { return queue_.size(); }

private:
    enum class Init { NotRequested, WaitingForNetwork, Starting, Done };

    struct View {
        explicit View(AdFormat f) : format(f) {}
        AdFormat format;
        std::string unitId;
        AdViewState state;
        bool loading = false;
        bool impressionCounted = false;
        std::optional<double> nextLoadAt;
    };

    using SlotKey = std::pair<FullScreenFormat, std::string>;

    bool online() const { return !online_ || online_(); }
    double roll();
    // The code a load fails with now, or None when it may go on to the fill roll.
    int loadBlocker() const;
    // Decides a request now: the poster that fills it, or the code it fails with.
    std::pair<std::optional<HouseAd>, int> decideFill();
    double answerTime(int code) const;

    void createView(View& view, const std::string& unitId, AdViewPosition position);
    void setViewShown(View& view, const std::string& unitId, bool shown);
    void shiftTimes(double delta);
    void advanceInit();
    void advanceView(View& view);
    void countImpression(View& view);
    void requestViewLoad(View& view);
    void advanceOverlay();
    void queueReward(const AdOverlay& overlay);
    void queueHidden(const AdOverlay& overlay);
    void queueDisplayFailed(FullScreenFormat format, const std::string& unitId, int code);

    AdInfo infoFor(AdFormat format, const HouseAd* ad) const;
    const AdViewEvents& viewHandlers(const View& view) const;

    HouseAdConfig cfg_;
    std::function<bool()> online_;
    std::mt19937 rng_;
    double now_ = 0.0;
    bool clockKnown_ = false;  // set by the first pump
    AdEventQueue queue_;

    bool hasKey_ = false;
    Init init_ = Init::NotRequested;
    double initDue_ = 0.0;
    bool consent_ = false, doNotSell_ = false, ageRestricted_ = false;

    View banner_{AdFormat::Banner};
    View mrec_{AdFormat::MRec};
    std::map<SlotKey, HouseAd> ready_;
    std::array<std::optional<double>, 3> lastShow_;
    std::optional<AdOverlay> overlay_;
    double overlayShownAt_ = 0.0;
};

}  // namespace siren
