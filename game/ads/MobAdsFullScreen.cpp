// The wrapper's full-screen formats: interstitial, rewarded and rewarded interstitial, each kept
// loaded with backoff retries in real time, and the success / fail actions of rewarded requests.
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/ads/AdAccount.h"
#include "game/ads/MobAdsNetwork.h"

namespace siren {

namespace {

constexpr FullScreenFormat kInterstitial = FullScreenFormat::Interstitial;
constexpr FullScreenFormat kRewarded = FullScreenFormat::Rewarded;
constexpr FullScreenFormat kRewardedInterstitial = FullScreenFormat::RewardedInterstitial;

// Log texts of the two rewarded formats: [0] rewarded, [1] rewarded interstitial.
struct RewardedTexts {
    const char* loaded;
    const char* displayFailed;
    const char* displayed;
    const char* clicked;
    const char* dismissed;
    const char* reward;
    const char* revenue;
};
// Static storage matters here: the handlers made in setUpRewarded keep a reference to one of these
// rows and may run long after the set-up has returned.
const RewardedTexts kRewardedTexts[2] = {
    {"Rewarded ad loaded", "Rewarded ad failed to display with error code: ", "Rewarded ad displayed",
     "Rewarded ad clicked", "Rewarded ad dismissed", "Rewarded ad received reward", "Rewarded ad revenue paid"},
    {"Rewarded interstitial ad loaded", "Rewarded interstitial ad failed to display with error code: ",
     "Rewarded interstitial ad displayed", "Rewarded interstitial ad clicked", "Rewarded interstitial ad dismissed",
     "Rewarded interstitial ad received reward", "Rewarded interstitial ad revenue paid"},
};

} // namespace

// The clamp bounds both ends: attempt 1 gives 2 s, 3 gives 8 s, 6 gives 64 s and so does 7 or
// more, while 0 or a negative count gives 1 s.
double MobAdsNetwork::retryDelaySeconds(int32_t attempt) {
    return std::pow(2.0, std::clamp(attempt, 0, 6));
}

// Dereferences account() unchecked, so call it only after net() has returned a network. The result
// refers to the account's own string, not to a copy.
const std::string& MobAdsNetwork::unitOf(FullScreenFormat format) const {
    const AdAccount* a = account();
    switch (format) {
        case FullScreenFormat::Interstitial: return a->interstitialUnit;
        case FullScreenFormat::Rewarded: return a->rewardedUnit;
        case FullScreenFormat::RewardedInterstitial: return a->rewardedInterstitialUnit;
    }
    return a->interstitialUnit;
}

// Returns a reference so that onLoadFailed can count up and the loaded handlers can reset in
// place. With one counter per format, failures of one do not lengthen the waits of the others.
int32_t& MobAdsNetwork::retryCounter(FullScreenFormat format) {
    switch (format) {
        case FullScreenFormat::Interstitial: return interstitialRetryAttempt;
        case FullScreenFormat::Rewarded: return rewardedRetryAttempt;
        case FullScreenFormat::RewardedInterstitial: return rewardedInterstitialRetryAttempt;
    }
    return interstitialRetryAttempt;
}

const char* MobAdsNetwork::loadFailedText(FullScreenFormat format) const {
    switch (format) {
        case FullScreenFormat::Interstitial: return "Interstitial failed to load with error code: ";
        case FullScreenFormat::Rewarded: return "Rewarded ad failed to load with error code: ";
        case FullScreenFormat::RewardedInterstitial: return "Rewarded interstitial ad failed to load with error code: ";
    }
    return "";
}

// ---------------------------------------------------------------- loading

void MobAdsNetwork::load(FullScreenFormat format) {
    // Before the network has started there is nothing to load into.
    if (!started_ || !net()) return;
    // Both rewarded formats log the same text, so the log alone does not tell which of them is
    // loading.
    Log::debug(format == kInterstitial ? "Loading Interstitial Ad..." : "Loading Rewarded Ad...");
    net()->load(format, unitOf(format));
}

void MobAdsNetwork::LoadInterstitial() { load(kInterstitial); }
void MobAdsNetwork::LoadRewardedAd() { load(kRewarded); }
void MobAdsNetwork::LoadRewardedInterstitialAd() { load(kRewardedInterstitial); }

void MobAdsNetwork::onLoadFailed(FullScreenFormat format, const AdErrorInfo& error) {
    int32_t& counter = retryCounter(format);
    // Counted before the delay is computed, so the first failure waits 2 s and not 1 s. The count
    // returns to 0 only when a load succeeds: a third failure in a row waits 8 s.
    counter += 1;
    const double delay = retryDelaySeconds(counter);
    Log::debug(std::string(loadFailedText(format)) + error.message);
    startRoutine(retryLoad(format, delay));
}

Routine MobAdsNetwork::retryLoad(FullScreenFormat format, double seconds) {
    // Real time: a failure panel or pause (time scale 0) does not hold the retry.
    co_await waitRealSeconds(seconds);
    // Goes through load() again, which drops the retry if advertising was switched off during the
    // wait.
    load(format);
}

// ---------------------------------------------------------------- set-up

void MobAdsNetwork::setUpInterstitial() {
    // net() is not checked here: the only caller is onInitialized, which runs on the network's own
    // report.
    FullScreenEvents& e = net()->events(kInterstitial);
    Token token = token_;
    // Clears every handler first, so those not assigned below, displayed and clicked, stay empty.
    e = FullScreenEvents{};
    e.loaded = [token](const std::string&, const AdInfo&) {
        if (!*token) return;
        Log::debug("Interstitial loaded");
        (*token)->interstitialRetryAttempt = 0;
    };
    e.loadFailed = [token](const std::string&, const AdErrorInfo& error) {
        if (*token) (*token)->onLoadFailed(kInterstitial, error);
    };
    e.displayFailed = [token](const std::string&, const AdErrorInfo& error, const AdInfo&) {
        if (!*token) return;
        Log::debug("Interstitial failed to display with error code: " + error.message);
        (*token)->uncover(kInterstitial);
        (*token)->LoadInterstitial();
    };
    // Lifts the pause, then asks for the next ad so that one is ready for a later placement.
    e.hidden = [token](const std::string&, const AdInfo&) {
        if (!*token) return;
        Log::debug("Interstitial dismissed");
        (*token)->uncover(kInterstitial);
        (*token)->LoadInterstitial();
    };
    e.revenuePaid = [](const std::string&, const AdInfo&) { Log::debug("Interstitial revenue paid"); };
    // Comes after the handlers are in place; a result arriving earlier would be lost, and with it
    // the retry after a failed load.
    LoadInterstitial();
}

// Serves both rewarded formats. The handlers differ only in the captured format and text row, and
// both formats settle the same pending_ request, whichever of them was shown.
void MobAdsNetwork::setUpRewarded(FullScreenFormat format) {
    const RewardedTexts& t = kRewardedTexts[format == kRewarded ? 0 : 1];
    FullScreenEvents& e = net()->events(format);
    Token token = token_;
    e = FullScreenEvents{};
    e.loaded = [token, format, &t](const std::string&, const AdInfo&) {
        if (!*token) return;
        Log::debug(t.loaded);
        (*token)->retryCounter(format) = 0;
    };
    e.loadFailed = [token, format](const std::string&, const AdErrorInfo& error) {
        if (*token) (*token)->onLoadFailed(format, error);
    };
    e.displayFailed = [token, format, &t](const std::string&, const AdErrorInfo& error, const AdInfo&) {
        if (!*token) return;
        MobAdsNetwork* self = *token;
        Log::debug(t.displayFailed + error.message);
        // Uncovered before the fail action runs: the action then sees the game's own time scale,
        // and if it asks for another ad, covering_ no longer makes ShowRewardedAd take this ad for
        // one still on screen.
        self->uncover(format);
        self->runFail();
        self->load(format);
    };
    // No token is needed in handlers that only log, since they do not touch the wrapper.
    e.displayed = [&t](const std::string&, const AdInfo&) { Log::debug(t.displayed); };
    e.clicked = [&t](const std::string&, const AdInfo&) { Log::debug(t.clicked); };
    e.hidden = [token, format, &t](const std::string&, const AdInfo&) {
        if (!*token) return;
        MobAdsNetwork* self = *token;
        Log::debug(t.dismissed);
        self->uncover(format);
        // Still pending: the player closed it before the reward was earned.
        if (self->pending_) {
            Log::debug("Rewarded ad closed before the reward; nothing is paid");
            self->runFail();
        }
        self->load(format);
    };
    // The ad still covers the game when the reward arrives before it is hidden, so the success
    // action runs with the world paused. It also empties pending_, which is how the hidden handler
    // knows that no fail is due.
    e.rewardReceived = [token, &t](const std::string&, const AdReward&, const AdInfo&) {
        if (!*token) return;
        Log::debug(t.reward);
        (*token)->runSuccess();
    };
    e.revenuePaid = [&t](const std::string&, const AdInfo&) { Log::debug(t.revenue); };
    load(format);
}

// ---------------------------------------------------------------- showing

void MobAdsNetwork::ShowInterstitial() {
    AdNetwork* network = net();
    // The order of the tests matters: unitOf needs an account, so started_ and network are checked
    // before it is called. covering_ keeps a second ad from being shown over the first.
    const bool ready = started_ && network && !covering_ && network->isReady(kInterstitial, unitOf(kInterstitial));
    if (!ready) {
        Log::debug("Interstitial Ad Not Ready...");
        return;
    }
    Log::debug("Showing Interstitial Ad...");
    // Covered before show(), so that a display failure reported from inside show() already finds
    // the pause it has to lift.
    cover(kInterstitial);
    network->show(kInterstitial, unitOf(kInterstitial));
    LoadInterstitial();
}

// Stores the request, then tries the rewarded format, then the rewarded interstitial, and
// otherwise fails the request at once. After a successful show the answer comes later, through the
// handlers from setUpRewarded.
void MobAdsNetwork::ShowRewardedAd(Component* requester, std::function<void()> success, std::function<void()> fail) {
    PendingReward reward;
    // Remembers whether a requester was given at all, since an empty Ref alone could mean either
    // none or one that has died. Requests made with null run their action unconditionally.
    reward.bound = requester != nullptr;
    reward.requester = Ref<Component>(requester);
    reward.success = std::move(success);
    reward.fail = std::move(fail);
    pending_ = std::move(reward);

    AdNetwork* network = net();
    if (covering_ && coveringFormat_ != kInterstitial) {
        // A rewarded ad is on screen already: its outcome answers this request.
        Log::debug("Rewarded ad already on screen");
        return;
    }
    // False under an interstitial as well: that ad can earn no reward, so the request drops
    // through to runFail instead of waiting for it.
    const bool canShow = started_ && network && !covering_;
    if (canShow && network->isReady(kRewarded, unitOf(kRewarded))) {
        Log::debug("Showing Rewarded Ad...");
        cover(kRewarded);
        network->show(kRewarded, unitOf(kRewarded));
        return;
    }
    if (canShow && network->isReady(kRewardedInterstitial, unitOf(kRewardedInterstitial))) {
        Log::debug("Showing Rewarded Int Ad...");
        cover(kRewardedInterstitial);
        network->show(kRewardedInterstitial, unitOf(kRewardedInterstitial));
        return;
    }
    Log::debug("Rewarded Ad Not Ready...");
    runFail();
    LoadRewardedAd();
}

// Shows the rewarded interstitial without storing a request, so any action it triggers belongs to
// a request made earlier through ShowRewardedAd.
void MobAdsNetwork::ShowRewardedInterstitialAd() {
    AdNetwork* network = net();
    if (covering_) {
        Log::debug("Rewarded Ad Not Ready...");
        return;
    }
    if (started_ && network && network->isReady(kRewardedInterstitial, unitOf(kRewardedInterstitial))) {
        Log::debug("Showing Rewarded Ad...");
        cover(kRewardedInterstitial);
        network->show(kRewardedInterstitial, unitOf(kRewardedInterstitial));
        return;
    }
    Log::debug("Rewarded Ad Not Ready...");
    // Does nothing unless a request is pending.
    runFail();
    LoadRewardedInterstitialAd();
}

// Harmless to repeat: the first call empties pending_, so a second one finds nothing to run.
void MobAdsNetwork::OnSuccess() { runSuccess(); }

// ---------------------------------------------------------------- actions

void MobAdsNetwork::runIfAlive(PendingReward reward, bool success) {
    // The requester's scene may have ended while the ad was up.
    if (reward.bound && !reward.requester) return;
    const std::function<void()>& action = success ? reward.success : reward.fail;
    if (action) action();
}

void MobAdsNetwork::runSuccess() {
    if (!pending_) return;
    PendingReward reward = std::move(*pending_);
    // Moving the value out leaves the optional engaged, so without the reset hasPendingReward
    // would stay true and the hidden handler would run a fail after the success.
    pending_.reset();  // cleared before it runs: the action may ask again
    runIfAlive(std::move(reward), true);
}

void MobAdsNetwork::runFail() {
    if (!pending_) return;
    PendingReward reward = std::move(*pending_);
    // Reset before the action for the same reason as in runSuccess: a new request made by the fail
    // action must not be wiped afterwards.
    pending_.reset();
    runIfAlive(std::move(reward), false);
}

} // namespace siren
