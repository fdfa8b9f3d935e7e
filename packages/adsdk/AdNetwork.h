#pragma once
// The ad mediation network as the game's ad wrapper sees it. Our house network implements it;
// an adapter for a real network can replace it without touching the game.
//
// Threading: every call and every event happens on the main thread. Events are never delivered
// inside a call; an implementation queues them and hands them out from its per-frame pump.
//
// Account values (SDK key, ad unit ids) are opaque strings: implementations never log them.

#include <functional>
#include <optional>
#include <string>

namespace siren {

enum class AdFormat { Banner, MRec, Interstitial, Rewarded, RewardedInterstitial };

// The three formats that cover the screen and go through load / ready / show.
enum class FullScreenFormat { Interstitial, Rewarded, RewardedInterstitial };

inline constexpr AdFormat toAdFormat(FullScreenFormat f) {
    switch (f) {
        case FullScreenFormat::Interstitial: return AdFormat::Interstitial;
        case FullScreenFormat::Rewarded: return AdFormat::Rewarded;
        case FullScreenFormat::RewardedInterstitial: return AdFormat::RewardedInterstitial;
    }
    return AdFormat::Interstitial;
}

// "banner", "mrec", "interstitial", "rewarded", "rewardedinterstitial" (the automation's words).
const char* adFormatName(AdFormat format);
const char* adFormatName(FullScreenFormat format);
std::optional<AdFormat> parseAdFormat(const std::string& name);

bool isRewardedFormat(FullScreenFormat format);

enum class AdViewPosition {
    TopLeft, TopCenter, TopRight,
    CenterLeft, Centered, CenterRight,
    BottomLeft, BottomCenter, BottomRight,
};
const char* adViewPositionName(AdViewPosition position);

struct AdColor {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
};

// Error codes an implementation reports in load-failed and display-failed events.
namespace AdError {
inline constexpr int None = 0;
inline constexpr int NoFill = 204;
inline constexpr int NoNetwork = -1000;
inline constexpr int NotInitialized = -1001;
inline constexpr int NotReady = -1002;
inline constexpr int AlreadyShowing = -1003;
inline constexpr int FrequencyCapped = -1004;
inline constexpr int InvalidAdUnit = -1005;
}  // namespace AdError

// The text form of a code: a name for the codes above, the decimal number for any other.
std::string adErrorText(int code);

struct AdErrorInfo {
    int code = AdError::None;
    std::string message;  // adErrorText(code)
};

inline AdErrorInfo makeAdError(int code) { return AdErrorInfo{code, adErrorText(code)}; }

// What an event knows about the ad it concerns.
struct AdInfo {
    AdFormat format = AdFormat::Banner;
    std::string networkName;  // who filled it
    std::string creativeId;   // which creative (for the house network: the house ad's id)
    double revenue = 0.0;     // revenue-paid events only
};

struct AdReward {
    std::string label;
    int amount = 0;
};

// Handed to the initialized handler. Our network has nothing to say; a real one might.
struct AdSdkConfiguration {
    std::string networkName;
};

using AdInitializedHandler = std::function<void(const AdSdkConfiguration&)>;
using AdHandler = std::function<void(const std::string& unitId, const AdInfo&)>;
using AdErrorHandler = std::function<void(const std::string& unitId, const AdErrorInfo&)>;
using AdDisplayErrorHandler =
    std::function<void(const std::string& unitId, const AdErrorInfo&, const AdInfo&)>;
using AdRewardHandler =
    std::function<void(const std::string& unitId, const AdReward&, const AdInfo&)>;

// Handlers of a banner or MREC. An empty handler means nobody listens.
struct AdViewEvents {
    AdHandler loaded;
    AdErrorHandler loadFailed;
    AdHandler clicked;
    AdHandler revenuePaid;
};

// Handlers of one full-screen format. Formats that pay nothing never raise rewardReceived.
struct FullScreenEvents {
    AdHandler loaded;
    AdErrorHandler loadFailed;
    AdDisplayErrorHandler displayFailed;
    AdHandler displayed;
    AdHandler clicked;
    AdHandler hidden;
    AdRewardHandler rewardReceived;
    AdHandler revenuePaid;
};

class AdNetwork {
public:
    virtual ~AdNetwork() = default;

    // Main thread, once a frame: hands out the events whose time has come. The only place
    // where handlers run.
    virtual void pump(double realNowSeconds) = 0;

    // ---- start ----
    virtual void setSdkKey(const std::string& key) = 0;
    void setInitializedHandler(AdInitializedHandler handler) { initialized_ = std::move(handler); }
    // Completes later with the initialized handler; a second call does nothing.
    virtual void initialize() = 0;
    virtual bool isInitialized() const = 0;

    // ---- privacy ----
    virtual void setHasUserConsent(bool value) = 0;
    virtual bool hasUserConsent() const = 0;
    virtual void setDoNotSell(bool value) = 0;
    virtual bool doNotSell() const = 0;
    virtual void setAgeRestrictedUser(bool value) = 0;
    virtual bool ageRestrictedUser() const = 0;

    // ---- banner ----
    // Created hidden; loads on its own once the network has initialized.
    virtual void createBanner(const std::string& unitId, AdViewPosition position) = 0;
    virtual void setBannerBackgroundColor(const std::string& unitId, AdColor color) = 0;
    virtual void showBanner(const std::string& unitId) = 0;
    virtual void hideBanner(const std::string& unitId) = 0;
    AdViewEvents& bannerEvents() { return banner_; }

    // ---- medium rectangle ----
    virtual void createMRec(const std::string& unitId, AdViewPosition position) = 0;
    virtual void showMRec(const std::string& unitId) = 0;
    virtual void hideMRec(const std::string& unitId) = 0;
    AdViewEvents& mrecEvents() { return mrec_; }

    // ---- interstitial, rewarded, rewarded interstitial ----
    virtual void load(FullScreenFormat format, const std::string& unitId) = 0;
    virtual bool isReady(FullScreenFormat format, const std::string& unitId) const = 0;
    // Not ready (or not allowed now): a display-failed event follows, never a throw.
    virtual void show(FullScreenFormat format, const std::string& unitId) = 0;
    FullScreenEvents& events(FullScreenFormat format) { return fullScreen_[static_cast<int>(format)]; }

protected:
    // What an implementation calls from its pump; copy a handler before calling it, as it may
    // replace itself while it runs.
    const AdInitializedHandler& initializedHandler() const { return initialized_; }
    const AdViewEvents& bannerHandlers() const { return banner_; }
    const AdViewEvents& mrecHandlers() const { return mrec_; }
    const FullScreenEvents& handlers(FullScreenFormat format) const {
        return fullScreen_[static_cast<int>(format)];
    }

private:
    AdInitializedHandler initialized_;
    AdViewEvents banner_;
    AdViewEvents mrec_;
    FullScreenEvents fullScreen_[3];
};

}  // namespace siren
