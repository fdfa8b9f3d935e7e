/*
 * Gives automation scripts a table of functions that set the house network's knobs, read a
 * format's state and close or finish the overlay. Each function looks the network up again when
 * called, so the one static table holds no pointer that could outlive a World.
 */
#include "game/ads/AdScriptProvider.h"

#include <cmath>

#include "engine/automation/ScriptHost.h"
#include "game/ads/AdServices.h"
#include "packages/adsdk/HouseAdNetwork.h"

namespace siren {

namespace {

bool setKnob(const std::string& key, double value, std::string& error) {
    HouseAdNetwork* net = AdServices::network();
    if (!net) {
        error = "not available: ad network";
        return false;
    }
    // Must come before the range checks: every comparison with NaN is false, so NaN would pass
    // "below 0 or above 1" as a valid fill rate.
    if (!std::isfinite(value)) {
        error = "set ads " + key + ": expected a number";
        return false;
    }
    if (key == "fill") {
        if (value < 0 || value > 1) {
            error = "set ads fill: expected 0..1, got " + std::to_string(value);
            return false;
        }
        net->setFillRate(value);
    } else if (key == "latency") {
        if (value < 0) {
            error = "set ads latency: expected seconds >= 0";
            return false;
        }
        net->setLatency(value);
    } else if (key == "failcode") {
        // 3.0 is accepted and 3.5 refused; the cast below would otherwise cut 3.5 to 3 silently.
        if (value != std::floor(value)) {
            error = "set ads failcode: expected a whole number";
            return false;
        }
        net->setFailCode(static_cast<int>(value));
    } else {
        error = "set ads: unknown key '" + key + "' (fill, latency, failcode)";
        return false;
    }
    return true;
}

// There is no error parameter here, so a missing network or unknown format comes back as text in
// place of a state.
std::string stateOf(const std::string& format) {
    HouseAdNetwork* net = AdServices::network();
    if (!net) return "no ad network";
    // Consent belongs to the network and not to a format, so it is answered before the name is
    // parsed as one.
    if (format == "consent") return net->hasUserConsent() ? "true" : "false";
    std::optional<AdFormat> f = parseAdFormat(format);
    if (!f) return "unknown format '" + format + "'";
    switch (*f) {
        case AdFormat::Banner: return net->bannerVisible() ? "shown" : "hidden";
        case AdFormat::MRec: return net->mrecVisible() ? "shown" : "hidden";
        case AdFormat::Interstitial: return fullScreenStateName(net->state(FullScreenFormat::Interstitial));
        case AdFormat::Rewarded: return fullScreenStateName(net->state(FullScreenFormat::Rewarded));
        case AdFormat::RewardedInterstitial:
            return fullScreenStateName(net->state(FullScreenFormat::RewardedInterstitial));
    }
    return "unknown format '" + format + "'";
}

ScriptAds makeProvider() {
    ScriptAds ads;
    ads.set = setKnob;
    ads.state = stateOf;
    ads.close = [] {
        HouseAdNetwork* net = AdServices::network();
        // False without a network, otherwise the network's own answer.
        return net && net->closeOverlay();
    };
    ads.finish = [] {
        HouseAdNetwork* net = AdServices::network();
        return net && net->finishOverlay();
    };
    return ads;
}

} // namespace

const ScriptAds* adScriptProvider() {
    static const ScriptAds provider = makeProvider();
    // The table is built once, but whether there is a network is asked on every call, so the
    // result can change between null and non-null as Worlds come and go.
    return AdServices::network() ? &provider : nullptr;
}

} // namespace siren
