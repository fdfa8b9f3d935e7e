/*
 * Turns ad enums and error codes into text, and a format name back into its enum value. Parsing
 * has no name table of its own: it compares the input with what adFormatName returns, so both
 * directions use the same words.
 */
#include "packages/adsdk/AdNetwork.h"

#include <algorithm>
#include <cctype>

namespace siren {

const char* adFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner: return "banner";
        case AdFormat::MRec: return "mrec";
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::Rewarded: return "rewarded";
        case AdFormat::RewardedInterstitial: return "rewardedinterstitial";
    }
    // Reached only by a value outside the enum, such as one cast from a number.
    return "unknown";
}

// The conversion is needed because the enums number their members differently: Interstitial is 0
// in FullScreenFormat and 2 in AdFormat.
const char* adFormatName(FullScreenFormat format) { return adFormatName(toAdFormat(format)); }

std::optional<AdFormat> parseAdFormat(const std::string& name) {
    std::string lower = name;
    // tolower is undefined for negative values other than EOF, hence the unsigned char parameter;
    // "Rewarded" and "REWARDED" both become "rewarded".
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // A format added to the enum must join this list too, or its name parses to nullopt.
    for (AdFormat f : {AdFormat::Banner, AdFormat::MRec, AdFormat::Interstitial, AdFormat::Rewarded,
                       AdFormat::RewardedInterstitial}) {
        if (lower == adFormatName(f)) return f;
    }
    return std::nullopt;
}

bool isRewardedFormat(FullScreenFormat format) {
    return format == FullScreenFormat::Rewarded || format == FullScreenFormat::RewardedInterstitial;
}

const char* adViewPositionName(AdViewPosition position) {
    switch (position) {
        case AdViewPosition::TopLeft: return "top-left";
        case AdViewPosition::TopCenter: return "top-center";
        case AdViewPosition::TopRight: return "top-right";
        case AdViewPosition::CenterLeft: return "center-left";
        case AdViewPosition::Centered: return "centered";
        case AdViewPosition::CenterRight: return "center-right";
        case AdViewPosition::BottomLeft: return "bottom-left";
        case AdViewPosition::BottomCenter: return "bottom-center";
        case AdViewPosition::BottomRight: return "bottom-right";
    }
    return "unknown";
}

std::string adErrorText(int code) {
    switch (code) {
        case AdError::None: return "None";
        case AdError::NoFill: return "NoFill";
        case AdError::NoNetwork: return "NoNetwork";
        case AdError::NotInitialized: return "NotInitialized";
        case AdError::NotReady: return "AdNotReady";
        case AdError::AlreadyShowing: return "AdAlreadyShowing";
        case AdError::FrequencyCapped: return "FrequencyCapped";
        case AdError::InvalidAdUnit: return "InvalidAdUnit";
        default: return std::to_string(code);
    }
}

}  // namespace siren
