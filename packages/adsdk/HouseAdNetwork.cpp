/*
 * Plays the part of an ad network with the game's own posters: it decides at request time whether
 * a load is filled and reports the outcome later through queue_. The pump moves the clock, then
 * advances initialization, banner, MREC and overlay, and delivers last, so an event those steps
 * make due at once goes out in the same pump. No load is filled until init_ reaches Done. A
 * full-screen ad travels from ready_ to overlay_ and leaves through closeOverlay or finishOverlay.
 * Queued callbacks carry copies of ids and ad data, because the state can change before delivery.
 */
#include "packages/adsdk/HouseAdNetwork.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace siren {
namespace {

const char* kNetworkName = "House";

std::size_t formatIndex(FullScreenFormat f) { return static_cast<std::size_t>(f); }

// Copy before calling: a handler may replace itself while it runs.
template <typename Handler, typename... Args>
void call(const Handler& handler, Args&&... args) {
    if (!handler) return;
    Handler copy = handler;
    copy(std::forward<Args>(args)...);
}

}  // namespace

const char* fullScreenStateName(FullScreenState state) {
    switch (state) {
        case FullScreenState::None: return "none";
        case FullScreenState::Ready: return "ready";
        case FullScreenState::Showing: return "showing";
    }
    return "none";
}

HouseAdNetwork::HouseAdNetwork(HouseAdConfig config, std::function<bool()> online, std::uint32_t seed)
    : cfg_(std::move(config)), online_(std::move(online)), rng_(seed) {}

// ---------------------------------------------------------------- time

void HouseAdNetwork::pump(double realNowSeconds) {
    if (std::isfinite(realNowSeconds)) {
        if (!clockKnown_) {
            // Calls made before the first pump counted from 0; move them onto the real clock.
            clockKnown_ = true;
            // Example: initialize() before the first pump with latency 0.5 sets initDue_ to 0.5; a
            // first pump at 1000 moves it to 1000.5. Unshifted, it would look long overdue and the
            // latency would vanish.
            shiftTimes(realNowSeconds - now_);
        }
        // The clock never runs backwards, so elapsed times and caps cannot shrink.
        now_ = std::max(now_, realNowSeconds);
    }
    advanceInit();
    advanceView(banner_);
    advanceView(mrec_);
    advanceOverlay();
    queue_.deliverDue(now_);
}

// A new member that holds an absolute time has to be moved here too; durations such as
// latencySeconds stay as they are, and pump sets now_ itself.
void HouseAdNetwork::shiftTimes(double delta) {
    queue_.shift(delta);
    initDue_ += delta;
    overlayShownAt_ += delta;
    for (View* v : {&banner_, &mrec_}) {
        if (v->nextLoadAt) *v->nextLoadAt += delta;
    }
    for (auto& last : lastShow_) {
        if (last) *last += delta;
    }
}

void HouseAdNetwork::advanceInit() {
    if (init_ == Init::WaitingForNetwork && online()) {
        init_ = Init::Starting;
        initDue_ = now_ + cfg_.latencySeconds;
    }
    if (init_ != Init::Starting || now_ < initDue_) return;
    if (!online()) {
        // Lost the network while starting: start over once it is back.
        init_ = Init::WaitingForNetwork;
        return;
    }
    init_ = Init::Done;
    Log::debug("ad network: initialized (house ads)");
    // A banner or MREC created before this point has made no request yet, as createView asks only
    // once init_ is Done; without these two lines it would stay empty.
    if (banner_.state.created) requestViewLoad(banner_);
    if (mrec_.state.created) requestViewLoad(mrec_);
    // init_ is already Done when the handler runs, so it can load ads straight away; the handler
    // itself is looked up at delivery, so one set in the meantime is used.
    queue_.push(now_, [this] { call(initializedHandler(), AdSdkConfiguration{kNetworkName}); });
}

// ---------------------------------------------------------------- start and knobs

void HouseAdNetwork::setSdkKey(const std::string& key) { hasKey_ = !key.empty(); }

void HouseAdNetwork::initialize() {
    if (init_ != Init::NotRequested) return;
    if (!hasKey_) Log::warning("ad network: initialize without an SDK key");
    if (online()) {
        init_ = Init::Starting;
        initDue_ = now_ + cfg_.latencySeconds;
    } else {
        init_ = Init::WaitingForNetwork;
        Log::debug("ad network: offline; initialization waits for the internet");
    }
}

void HouseAdNetwork::setFillRate(double rate) {
    // clamp would let NaN through, because its comparisons are all false; infinities end at 0 or
    // 1.
    if (std::isnan(rate)) return;
    cfg_.fillRate = std::clamp(rate, 0.0, 1.0);
}

void HouseAdNetwork::setLatency(double seconds) {
    // An infinite latency would give due times that never arrive. A new value counts for later
    // requests; events already queued keep their time.
    if (!std::isfinite(seconds)) return;
    cfg_.latencySeconds = std::max(0.0, seconds);
}

void HouseAdNetwork::setFailCode(int code) { cfg_.failCode = code; }

// ---------------------------------------------------------------- fill

double HouseAdNetwork::roll() { return static_cast<double>(rng_()) / 4294967296.0; }

int HouseAdNetwork::loadBlocker() const {
    if (init_ != Init::Done) return AdError::NotInitialized;
    if (!online()) return AdError::NoNetwork;
    if (cfg_.failCode != AdError::None) return cfg_.failCode;
    return AdError::None;
}

std::pair<std::optional<HouseAd>, int> HouseAdNetwork::decideFill() {
    if (int code = loadBlocker(); code != AdError::None) return {std::nullopt, code};
    // roll() divides a 32-bit draw by 2^32, giving 0 up to but not including 1, so a rate of 1
    // fills each request and a rate of 0 none. An empty inventory fails before any draw, and so
    // before the modulo by its size.
    if (cfg_.inventory.empty() || !(roll() < cfg_.fillRate)) return {std::nullopt, AdError::NoFill};
    std::size_t pick = rng_() % cfg_.inventory.size();
    return {cfg_.inventory[pick], AdError::None};
}

double HouseAdNetwork::answerTime(int code) const {
    // Requests that never leave the device are answered at the next pump.
    bool local = code == AdError::NotInitialized || code == AdError::NoNetwork ||
                 code == AdError::InvalidAdUnit;
    return local ? now_ : now_ + cfg_.latencySeconds;
}

AdInfo HouseAdNetwork::infoFor(AdFormat format, const HouseAd* ad) const {
    AdInfo info;
    info.format = format;
    info.networkName = kNetworkName;
    if (ad) info.creativeId = ad->id;
    return info;
}

// ---------------------------------------------------------------- banner and MREC

const AdViewEvents& HouseAdNetwork::viewHandlers(const View& view) const {
    return view.format == AdFormat::Banner ? bannerHandlers() : mrecHandlers();
}

void HouseAdNetwork::createView(View& view, const std::string& unitId, AdViewPosition position) {
    if (unitId.empty()) {
        Log::warning(std::string("ad network: ") + adFormatName(view.format) +
                     " created without an ad unit; ignored");
        return;
    }
    if (view.state.created && view.unitId != unitId) {
        Log::debug(std::string("ad network: ") + adFormatName(view.format) +
                  " created again for another ad unit; the old one is replaced");
    }
    // Creating the same unit again only moves it: its ad, show request and refresh timer survive.
    // Another unit starts hidden and empty.
    bool fresh = !view.state.created || view.unitId != unitId;
    view.unitId = unitId;
    view.state.created = true;
    view.state.position = position;
    if (fresh) {
        view.state.showRequested = false;
        view.state.ad.reset();
        view.impressionCounted = false;
        view.loading = false;
        view.nextLoadAt.reset();
        if (init_ == Init::Done) requestViewLoad(view);
    }
}

void HouseAdNetwork::setViewShown(View& view, const std::string& unitId, bool shown) {
    if (!view.state.created || view.unitId != unitId) {
        Log::warning(std::string("ad network: ") + (shown ? "show" : "hide") + " of a " +
                     adFormatName(view.format) + " that was not created; ignored");
        return;
    }
    view.state.showRequested = shown;
    countImpression(view);
}

void HouseAdNetwork::createBanner(const std::string& unitId, AdViewPosition position) {
    createView(banner_, unitId, position);
}

void HouseAdNetwork::setBannerBackgroundColor(const std::string& unitId, AdColor color) {
    if (!banner_.state.created || banner_.unitId != unitId) {
        Log::warning("ad network: colour of a banner that was not created; ignored");
        return;
    }
    banner_.state.background = color;
}

void HouseAdNetwork::showBanner(const std::string& unitId) { setViewShown(banner_, unitId, true); }
void HouseAdNetwork::hideBanner(const std::string& unitId) { setViewShown(banner_, unitId, false); }

void HouseAdNetwork::createMRec(const std::string& unitId, AdViewPosition position) {
    createView(mrec_, unitId, position);
}

void HouseAdNetwork::showMRec(const std::string& unitId) { setViewShown(mrec_, unitId, true); }
void HouseAdNetwork::hideMRec(const std::string& unitId) { setViewShown(mrec_, unitId, false); }

void HouseAdNetwork::countImpression(View& view) {
    // Runs from both setViewShown and the load answer, since either can come second. The flag
    // limits revenue to one event per loaded poster: hiding and showing it again adds none. The
    // dereference below relies on visible() implying an ad.
    if (!view.state.visible() || view.impressionCounted) return;
    view.impressionCounted = true;
    AdInfo info = infoFor(view.format, &*view.state.ad);
    queue_.push(now_, [this, &view, unit = view.unitId, info] {
        call(viewHandlers(view).revenuePaid, unit, info);
    });
}

void HouseAdNetwork::advanceView(View& view) {
    if (!view.state.created || init_ != Init::Done) return;
    // A filled view refreshes only while on screen; an empty one keeps trying.
    bool wanted = !view.state.ad || view.state.showRequested;
    // While a filled view is hidden past its time, nextLoadAt stays set, so the refresh happens at
    // the first pump after it is shown again.
    if (!view.loading && view.nextLoadAt && now_ >= *view.nextLoadAt && wanted) requestViewLoad(view);
}

void HouseAdNetwork::requestViewLoad(View& view) {
    view.loading = true;
    view.nextLoadAt.reset();
    // The outcome is fixed now and only its report waits, so losing the network during the latency
    // changes nothing. view is banner_ or mrec_, both members, so the captured reference lives as
    // long as this object.
    std::pair<std::optional<HouseAd>, int> fill = decideFill();
    const int code = fill.second;
    const std::string unit = view.unitId;
    queue_.push(answerTime(code), [this, &view, unit, ad = std::move(fill.first), code] {
        if (view.unitId != unit) return;  // replaced by a create for another unit meanwhile
        view.loading = false;
        // The interval counts from the answer, for failures too: request at 10, answer at 10.5,
        // refresh 30 gives 40.5. With 0 no next load is set.
        if (cfg_.bannerRefreshSeconds > 0.0) view.nextLoadAt = now_ + cfg_.bannerRefreshSeconds;
        if (!ad) {
            call(viewHandlers(view).loadFailed, unit, makeAdError(code));
            return;
        }
        view.state.ad = *ad;
        view.impressionCounted = false;
        call(viewHandlers(view).loaded, unit, infoFor(view.format, &*ad));
        countImpression(view);  // already on screen, unless the handler hid it
    });
}

bool HouseAdNetwork::clickBanner() {
    if (!banner_.state.visible()) return false;
    // Copies unit and ad info now, so the click names the poster that was on screen even if a
    // refresh replaces it before delivery.
    queue_.push(now_, [this, unit = banner_.unitId, info = infoFor(AdFormat::Banner, &*banner_.state.ad)] {
        call(bannerHandlers().clicked, unit, info);
    });
    return true;
}

bool HouseAdNetwork::clickMRec() {
    if (!mrec_.state.visible()) return false;
    queue_.push(now_, [this, unit = mrec_.unitId, info = infoFor(AdFormat::MRec, &*mrec_.state.ad)] {
        call(mrecHandlers().clicked, unit, info);
    });
    return true;
}

// ---------------------------------------------------------------- full-screen formats

void HouseAdNetwork::load(FullScreenFormat format, const std::string& unitId) {
    const AdFormat kind = toAdFormat(format);
    std::optional<HouseAd> ad;
    int code = AdError::None;
    // A held ad is reused without a new roll, but only while nothing blocks loading; otherwise the
    // load fails and the held ad stays ready.
    auto already = ready_.find({format, unitId});
    if (unitId.empty()) {
        code = AdError::InvalidAdUnit;
    } else if (already != ready_.end() && loadBlocker() == AdError::None) {
        ad = already->second;  // still holding one: answer loaded with it
    } else {
        std::tie(ad, code) = decideFill();
    }
    queue_.push(answerTime(code), [this, format, kind, unitId, ad = std::move(ad), code] {
        const FullScreenEvents& h = handlers(format);
        if (!ad) {
            call(h.loadFailed, unitId, makeAdError(code));
            return;
        }
        // Stored before the loaded handler runs, so isReady is true inside it and it may call
        // show.
        ready_[{format, unitId}] = *ad;
        call(h.loaded, unitId, infoFor(kind, &*ad));
    });
}

bool HouseAdNetwork::isReady(FullScreenFormat format, const std::string& unitId) const {
    return ready_.count({format, unitId}) != 0;
}

void HouseAdNetwork::queueDisplayFailed(FullScreenFormat format, const std::string& unitId, int code) {
    auto it = ready_.find({format, unitId});
    AdInfo info = infoFor(toAdFormat(format), it != ready_.end() ? &it->second : nullptr);
    queue_.push(now_, [this, format, unitId, code, info] {
        call(handlers(format).displayFailed, unitId, makeAdError(code), info);
    });
}

void HouseAdNetwork::show(FullScreenFormat format, const std::string& unitId) {
    if (overlay_) {
        queueDisplayFailed(format, unitId, AdError::AlreadyShowing);
        return;
    }
    auto it = ready_.find({format, unitId});
    if (it == ready_.end()) {
        queueDisplayFailed(format, unitId, AdError::NotReady);
        return;
    }
    const auto& last = lastShow_[formatIndex(format)];
    // The cap is per format, across its ad units. Last show at 100 with a cap of 30: refused at
    // 129, allowed at 130, because the test is strictly less.
    if (last && now_ - *last < cfg_.frequencyCapSeconds[formatIndex(format)]) {
        // The loaded ad was not spent: it stays ready for a later show.
        queueDisplayFailed(format, unitId, AdError::FrequencyCapped);
        return;
    }
    AdOverlay overlay;
    overlay.format = format;
    overlay.unitId = unitId;
    // Copied before the erase below invalidates `it`.
    overlay.ad = it->second;
    overlay.requiredWatchSeconds = isRewardedFormat(format) ? cfg_.rewardedWatchSeconds : 0.0;
    ready_.erase(it);
    lastShow_[formatIndex(format)] = now_;
    overlay_ = overlay;
    overlayShownAt_ = now_;

    AdInfo info = infoFor(toAdFormat(format), &overlay.ad);
    queue_.push(now_, [this, format, unitId, info] { call(handlers(format).displayed, unitId, info); });
    queue_.push(now_, [this, format, unitId, info] { call(handlers(format).revenuePaid, unitId, info); });
}

// Covers all units of the format: Showing wins over Ready, and one ad held for any unit is enough
// for Ready.
FullScreenState HouseAdNetwork::state(FullScreenFormat format) const {
    if (overlay_ && overlay_->format == format) return FullScreenState::Showing;
    for (const auto& [key, ad] : ready_) {
        if (key.first == format) return FullScreenState::Ready;
    }
    return FullScreenState::None;
}

// ---------------------------------------------------------------- the overlay

void HouseAdNetwork::advanceOverlay() {
    if (!overlay_) return;
    overlay_->elapsedSeconds = now_ - overlayShownAt_;
    if (isRewardedFormat(overlay_->format) && !overlay_->rewardEarned &&
        overlay_->elapsedSeconds >= overlay_->requiredWatchSeconds) {
        // Set before queueing so that the next pump does not pay again and finishOverlay can tell
        // that the reward is already out.
        overlay_->rewardEarned = true;
        queueReward(*overlay_);
    }
}

void HouseAdNetwork::queueReward(const AdOverlay& overlay) {
    AdInfo info = infoFor(toAdFormat(overlay.format), &overlay.ad);
    queue_.push(now_, [this, format = overlay.format, unit = overlay.unitId, reward = cfg_.reward, info] {
        call(handlers(format).rewardReceived, unit, reward, info);
    });
}

void HouseAdNetwork::queueHidden(const AdOverlay& overlay) {
    AdInfo info = infoFor(toAdFormat(overlay.format), &overlay.ad);
    queue_.push(now_, [this, format = overlay.format, unit = overlay.unitId, info] {
        call(handlers(format).hidden, unit, info);
    });
}

bool HouseAdNetwork::closeOverlay() {
    if (!overlay_) return false;
    // Copied first: reset() destroys the overlay that queueHidden still needs. Closing before the
    // required time pays nothing, as only advanceOverlay and finishOverlay queue a reward.
    AdOverlay overlay = *overlay_;
    overlay_.reset();
    queueHidden(overlay);
    return true;
}

bool HouseAdNetwork::finishOverlay() {
    if (!overlay_) return false;
    AdOverlay overlay = *overlay_;
    overlay_.reset();
    // Acts as if the ad was watched to the end: pays a reward not yet earned, and queues it ahead
    // of hidden so the game learns of the reward first.
    if (isRewardedFormat(overlay.format) && !overlay.rewardEarned) queueReward(overlay);
    queueHidden(overlay);
    return true;
}

bool HouseAdNetwork::clickOverlay() {
    if (!overlay_) return false;
    // The overlay stays open; a click neither ends it nor affects the reward.
    AdInfo info = infoFor(toAdFormat(overlay_->format), &overlay_->ad);
    queue_.push(now_, [this, format = overlay_->format, unit = overlay_->unitId, info] {
        call(handlers(format).clicked, unit, info);
    });
    return true;
}

}  // namespace siren
