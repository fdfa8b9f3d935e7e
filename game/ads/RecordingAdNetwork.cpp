/*
 * Sits between an inner ad network and the game's handlers and writes what the network reports to
 * a tape. The constructor puts its own handlers on the inner network; each one records an entry
 * first and then calls the matching handler set on this object. Readiness answers are taped as
 * well, since the game's choices depend on them. Handlers on this object are looked up when an
 * event arrives, so they may be set or replaced after construction.
 */
#include "game/ads/RecordingAdNetwork.h"

namespace siren {

// The final return covers a value outside the three formats, which a cast could produce.
AdTapeEntry::Source tapeSource(FullScreenFormat format) {
    switch (format) {
    case FullScreenFormat::Interstitial: return AdTapeEntry::Source::Interstitial;
    case FullScreenFormat::Rewarded: return AdTapeEntry::Source::Rewarded;
    case FullScreenFormat::RewardedInterstitial: return AdTapeEntry::Source::RewardedInterstitial;
    }
    return AdTapeEntry::Source::Interstitial;
}

// The reverse of tapeSource. For sources that are not full-screen, such as Banner or Sdk, it
// returns false and leaves format untouched, so check the result before using it.
bool fullScreenFormatOf(AdTapeEntry::Source source, FullScreenFormat& format) {
    switch (source) {
    case AdTapeEntry::Source::Interstitial: format = FullScreenFormat::Interstitial; return true;
    case AdTapeEntry::Source::Rewarded: format = FullScreenFormat::Rewarded; return true;
    case AdTapeEntry::Source::RewardedInterstitial: format = FullScreenFormat::RewardedInterstitial; return true;
    default: return false;
    }
}

namespace {

// Fills in what all entries share; the caller adds the info, error, reward or answer that its kind
// carries, and the rest keeps its defaults.
AdTapeEntry entry(AdTapeEntry::Kind kind, AdTapeEntry::Source source, const std::string& unit) {
    AdTapeEntry e;
    e.kind = kind;
    e.source = source;
    e.unit = unit;
    return e;
}

} // namespace

// The hooks capture this, so the recorder has to stay alive for as long as the inner network can
// still report. They also take the place of handlers set on the inner network earlier.
RecordingAdNetwork::RecordingAdNetwork(AdNetwork& inner, Tape tape) : inner_(inner), tape_(std::move(tape)) {
    using K = AdTapeEntry::Kind;
    inner_.setInitializedHandler([this](const AdSdkConfiguration& config) {
        AdTapeEntry e = entry(K::Initialized, AdTapeEntry::Source::Sdk, "");
        // The configuration has no field of its own in an entry, so its network name travels in
        // info.
        e.info.networkName = config.networkName;
        record(e);
        // Copied: a handler may replace itself while it runs.
        if (AdInitializedHandler h = initializedHandler()) h(config);
    });
    hookViews(inner_.bannerEvents(), AdTapeEntry::Source::Banner);
    hookViews(inner_.mrecEvents(), AdTapeEntry::Source::MRec);
    for (FullScreenFormat f : {FullScreenFormat::Interstitial, FullScreenFormat::Rewarded,
                               FullScreenFormat::RewardedInterstitial})
        hookFullScreen(f);
}

void RecordingAdNetwork::record(AdTapeEntry e) const {
    // With an empty tape function entries are dropped, while events are still passed on.
    if (tape_) tape_(e);
}

// Asks the inner network once and returns exactly the answer it taped, so tape and game cannot
// disagree. Every poll adds an entry, including those answered with false.
bool RecordingAdNetwork::isReady(FullScreenFormat format, const std::string& unit) const {
    const bool ready = inner_.isReady(format, unit);
    AdTapeEntry e = entry(AdTapeEntry::Kind::Ready, tapeSource(format), unit);
    e.answer = ready;
    record(e);
    return ready;
}

void RecordingAdNetwork::hookViews(AdViewEvents& in, AdTapeEntry::Source source) {
    using K = AdTapeEntry::Kind;
    // Any source other than Banner is treated as the MREC.
    const bool banner = source == AdTapeEntry::Source::Banner;
    // Returns the handler set at the time of the event. Copying the handlers here instead would
    // freeze them as they are during construction, before the game has set its own.
    auto outer = [this, banner]() -> const AdViewEvents& { return banner ? bannerHandlers() : mrecHandlers(); };
    // Builds a handler for events that carry only an AdInfo. The member pointer picks the game's
    // handler, so kind and member must name the same event. The inner lambda copies outer and
    // source, because these locals are gone when it runs.
    auto info = [this, source, outer](K kind, AdHandler AdViewEvents::*member) {
        return [this, source, outer, kind, member](const std::string& unit, const AdInfo& i) {
            AdTapeEntry e = entry(kind, source, unit);
            e.info = i;
            // Recorded before the game's handler runs, so that whatever the handler causes, such
            // as a readiness poll, lands on the tape after its cause.
            record(e);
            // Works on a copy, so a handler that replaces itself does not destroy the function
            // being run; an empty one is skipped.
            if (AdHandler h = outer().*member) h(unit, i);
        };
    };
    in.loaded = info(K::Loaded, &AdViewEvents::loaded);
    in.clicked = info(K::Clicked, &AdViewEvents::clicked);
    in.revenuePaid = info(K::Revenue, &AdViewEvents::revenuePaid);
    in.loadFailed = [this, source, outer](const std::string& unit, const AdErrorInfo& error) {
        AdTapeEntry e = entry(K::LoadFailed, source, unit);
        e.error = error;
        record(e);
        if (AdErrorHandler h = outer().loadFailed) h(unit, error);
    };
}

// Same scheme as hookViews for one full-screen format, with the game's handlers found through
// handlers(format).
void RecordingAdNetwork::hookFullScreen(FullScreenFormat format) {
    using K = AdTapeEntry::Kind;
    const AdTapeEntry::Source source = tapeSource(format);
    auto outer = [this, format]() -> const FullScreenEvents& { return handlers(format); };
    auto info = [this, source, outer](K kind, AdHandler FullScreenEvents::*member) {
        return [this, source, outer, kind, member](const std::string& unit, const AdInfo& i) {
            AdTapeEntry e = entry(kind, source, unit);
            e.info = i;
            record(e);
            if (AdHandler h = outer().*member) h(unit, i);
        };
    };
    FullScreenEvents& in = inner_.events(format);
    in.loaded = info(K::Loaded, &FullScreenEvents::loaded);
    in.displayed = info(K::Displayed, &FullScreenEvents::displayed);
    in.clicked = info(K::Clicked, &FullScreenEvents::clicked);
    in.hidden = info(K::Hidden, &FullScreenEvents::hidden);
    in.revenuePaid = info(K::Revenue, &FullScreenEvents::revenuePaid);
    in.loadFailed = [this, source, outer](const std::string& unit, const AdErrorInfo& error) {
        AdTapeEntry e = entry(K::LoadFailed, source, unit);
        e.error = error;
        record(e);
        if (AdErrorHandler h = outer().loadFailed) h(unit, error);
    };
    // Written out separately, as are loadFailed and rewardReceived, because its signature differs
    // from the one info builds.
    in.displayFailed = [this, source, outer](const std::string& unit, const AdErrorInfo& error, const AdInfo& i) {
        AdTapeEntry e = entry(K::DisplayFailed, source, unit);
        e.error = error;
        e.info = i;
        record(e);
        if (AdDisplayErrorHandler h = outer().displayFailed) h(unit, error, i);
    };
    in.rewardReceived = [this, source, outer](const std::string& unit, const AdReward& reward, const AdInfo& i) {
        AdTapeEntry e = entry(K::Reward, source, unit);
        // The reward is taped together with the ad info, so the entry holds all the arguments the
        // game's handler receives.
        e.reward = reward;
        e.info = i;
        record(e);
        if (AdRewardHandler h = outer().rewardReceived) h(unit, reward, i);
    };
}

} // namespace siren
