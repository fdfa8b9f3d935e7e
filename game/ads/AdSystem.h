#pragma once
// This runtime's ad network and analytics service, stepped with the frame: the house network is
// pumped with real time at the start of each frame (its events reach the game there), and while a
// full-screen ad covers the game the ad wrapper keeps the world paused and the back key closes it.
//
// One per World, so a restarted runtime gets fresh services. The account (ads.json) may be
// missing: advertising is then off and the game plays on without it.
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/core/World.h"
#include "game/ads/AdAccount.h"
#include "packages/adsdk/HouseAdConfig.h"
#include "packages/analyticsdk/JsonLinesAnalytics.h"

namespace siren {

class HouseAdNetwork;
struct RuntimeOptions;

struct AdSystemSetup {
    HouseAdConfig network = HouseAdConfig::defaults();
    std::optional<AdAccount> account;  // none: advertising off
    JsonLinesAnalyticsOptions analytics;
    std::uint32_t seed = 1;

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
    JsonLinesAnalytics& analytics() { return *analytics_; }
    const std::optional<AdAccount>& account() const { return account_; }
    bool advertisingOn() const { return account_.has_value(); }

private:
    std::unique_ptr<HouseAdNetwork> network_;
    std::unique_ptr<JsonLinesAnalytics> analytics_;
    std::optional<AdAccount> account_;
};

} // namespace siren
