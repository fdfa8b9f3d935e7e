#pragma once
// This runtime's ad network and analytics service, stepped with the frame: the house network is
// pumped with real time at the start of each frame (its events reach the game there), and while a
// full-screen ad covers the game the ad wrapper keeps the world paused and the back key closes it.
//
// One per World, so a restarted runtime gets fresh services. The account (ads.json) may be
// missing: advertising is then off and the game plays on without it.
//
// Recorded runs: the wrapper talks to the house network through a RecordingAdNetwork that puts
// what the network says on the run's tape (and when an ad covers the screen). A replay's wrapper
// talks to a ReplayingAdNetwork instead, and the house network stays idle.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "engine/core/World.h"
#include "game/ads/AdAccount.h"
#include "game/ads/AdTape.h"
#include "packages/adsdk/HouseAdConfig.h"
#include "packages/analyticsdk/JsonLinesAnalytics.h"

namespace siren {

class HouseAdNetwork;
class RecordingAdNetwork;
class ReplayingAdNetwork;
struct RuntimeOptions;

struct AdSystemSetup {
    HouseAdConfig network = HouseAdConfig::defaults();
    std::optional<AdAccount> account;  // none: advertising off
    JsonLinesAnalyticsOptions analytics;
    std::uint32_t seed = 1;
    std::function<void(const AdTapeEntry&)> tape; // set: runs are recorded, the network's words go here
    bool replaying = false;                        // a replay: the wrapper's network plays a tape

    // adnetwork.json and ads.json from the assets, analytics in the data folder. A missing or
    // malformed ads.json costs one log line naming the file and the field.
    static AdSystemSetup fromRuntime(const RuntimeOptions& options);
};

class AdSystem final : public WorldSystem {
public:
    AdSystem(World& world, AdSystemSetup setup);
    ~AdSystem() override;

    void beginFrame(World& world) override;

    HouseAdNetwork& network() { return *network_; }
    // What the ad wrapper talks to: the house network, through the recorder or not, or a replay's.
    AdNetwork& wrapperNetwork();
    ReplayingAdNetwork* replayingNetwork() { return replaying_.get(); }
    // A full-screen ad covers the screen now.
    bool covered() const;
    JsonLinesAnalytics& analytics() { return *analytics_; }
    const std::optional<AdAccount>& account() const { return account_; }
    bool advertisingOn() const { return account_.has_value(); }

private:
    std::unique_ptr<HouseAdNetwork> network_;
    std::unique_ptr<RecordingAdNetwork> recording_;
    std::unique_ptr<ReplayingAdNetwork> replaying_;
    std::function<void(const AdTapeEntry&)> tape_;
    bool coveredSeen_ = false; // what the tape was last told
    std::unique_ptr<JsonLinesAnalytics> analytics_;
    std::optional<AdAccount> account_;
};

} // namespace siren
