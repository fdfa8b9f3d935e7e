/*
 * Plays a tape back to the ad wrapper's handlers. feed sorts the entries into two queues:
 * readiness answers wait in answers_ until isReady asks, and the rest wait in deliveries_ until
 * pump passes them to deliver. deliver updates the covered and started state and picks the handler
 * that fits the entry's source and kind. A frame's entries must be fed before its pump, since an
 * answer has to be queued already when a handler asks for it.
 */
#include "game/ads/ReplayingAdNetwork.h"

namespace siren {

void ReplayingAdNetwork::feed(const std::vector<AdTapeEntry>& entries) {
    for (const AdTapeEntry& e : entries) {
        if (e.kind == AdTapeEntry::Kind::Ready) answers_.push_back(e);
        else deliveries_.push_back(e);
    }
}

void ReplayingAdNetwork::startNow() {
    // Set before the handler runs, so isInitialized already answers true inside it.
    started_ = true;
    if (AdInitializedHandler h = initializedHandler()) h(AdSdkConfiguration{});
}

bool ReplayingAdNetwork::isReady(FullScreenFormat format, const std::string& unit) const {
    const AdTapeEntry::Source source = tapeSource(format);
    // An answer is used only when it is next in line and both its format and its unit agree. On a
    // mismatch it stays at the front, so a later matching question can still take it; only the
    // first mismatch is described.
    if (answers_.empty() || answers_.front().source != source || answers_.front().unit != unit) {
        if (mismatch_.empty())
            mismatch_ = std::string("the game asked whether a ") + adFormatName(format) +
                        " ad was ready where the recorded run " +
                        (answers_.empty() ? "asked nothing" : "asked about another format");
        return false;
    }
    const bool answer = answers_.front().answer;
    answers_.pop_front();
    return answer;
}

void ReplayingAdNetwork::pump(double) {
    // One by one from the front: a handler may feed nothing, but it may ask isReady.
    while (!deliveries_.empty()) {
        AdTapeEntry e = std::move(deliveries_.front());
        deliveries_.pop_front();
        deliver(e);
    }
}

void ReplayingAdNetwork::deliver(const AdTapeEntry& e) {
    using K = AdTapeEntry::Kind;
    using S = AdTapeEntry::Source;
    if (e.kind == K::Cover) {
        covered_ = e.answer;
        return;
    }
    if (e.source == S::Sdk) {
        if (e.kind != K::Initialized) return;
        started_ = true;
        AdSdkConfiguration config;
        config.networkName = e.info.networkName;
        if (AdInitializedHandler h = initializedHandler()) h(config);
        return;
    }
    // Handlers are copied before they run: one may replace itself.
    if (e.source == S::Banner || e.source == S::MRec) {
        const AdViewEvents& v = e.source == S::Banner ? bannerHandlers() : mrecHandlers();
        AdHandler h;
        switch (e.kind) {
        case K::Loaded: h = v.loaded; break;
        case K::Clicked: h = v.clicked; break;
        case K::Revenue: h = v.revenuePaid; break;
        // The failure handler takes an error in place of the ad info, so it is called here and
        // skips the shared call below.
        case K::LoadFailed:
            if (AdErrorHandler f = v.loadFailed) f(e.unit, e.error);
            return;
        default: return;
        }
        if (h) h(e.unit, e.info);
        return;
    }
    FullScreenFormat format;
    // Sources that are no full-screen format end here; format is not to be read unless this call
    // succeeds.
    if (!fullScreenFormatOf(e.source, format)) return;
    const FullScreenEvents& f = handlers(format);
    AdHandler h;
    switch (e.kind) {
    case K::Loaded: h = f.loaded; break;
    case K::Displayed: h = f.displayed; break;
    case K::Clicked: h = f.clicked; break;
    case K::Hidden: h = f.hidden; break;
    case K::Revenue: h = f.revenuePaid; break;
    case K::LoadFailed:
        if (AdErrorHandler g = f.loadFailed) g(e.unit, e.error);
        return;
    case K::DisplayFailed:
        if (AdDisplayErrorHandler g = f.displayFailed) g(e.unit, e.error, e.info);
        return;
    case K::Reward:
        if (AdRewardHandler g = f.rewardReceived) g(e.unit, e.reward, e.info);
        return;
    default: return;
    }
    if (h) h(e.unit, e.info);
}

} // namespace siren
