#pragma once
// What the ad network tells the game, as a recorded run keeps it: every event it delivered, every
// answer it gave to "is an ad ready?", and when a full-screen ad began and stopped covering the
// screen. A replay plays these back in place of the network (ReplayingAdNetwork), so a rewarded
// video pays, or an interstitial pauses the world, at the same frame as in the recorded run.
#include <cstdint>
#include <string>

#include "packages/adsdk/AdNetwork.h"

namespace siren {

struct AdTapeEntry {
    enum class Kind : uint8_t {
        // Events, in the order the network delivered them.
        Initialized, Loaded, LoadFailed, DisplayFailed, Displayed, Clicked, Hidden, Reward, Revenue,
        Ready, // the answer to isReady (`answer`)
        Cover, // a full-screen ad began (`answer` true) or stopped covering the screen
    };
    // Whose event it is: the network's start, the two ad views, the three full-screen formats.
    enum class Source : uint8_t { Sdk, Banner, MRec, Interstitial, Rewarded, RewardedInterstitial };

    Kind kind = Kind::Initialized;
    Source source = Source::Sdk;
    std::string unit;   // the ad unit (empty for Sdk and Cover)
    AdInfo info;        // Loaded, DisplayFailed, Displayed, Clicked, Hidden, Reward, Revenue
    AdErrorInfo error;  // LoadFailed, DisplayFailed
    AdReward reward;    // Reward
    bool answer = false;

    static constexpr uint8_t kLastKind = uint8_t(Kind::Cover);
    static constexpr uint8_t kLastSource = uint8_t(Source::RewardedInterstitial);
};

// The source of a full-screen format, and back (none for Sdk, Banner and MRec).
AdTapeEntry::Source tapeSource(FullScreenFormat format);
bool fullScreenFormatOf(AdTapeEntry::Source source, FullScreenFormat& format);

} // namespace siren
