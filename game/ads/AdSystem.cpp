#include "game/ads/AdSystem.h"

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "game/GameRuntime.h"
#include "game/ads/MobAdsNetwork.h"
#include "game/analytics/Analytics.h"
#include "packages/adsdk/HouseAdNetwork.h"

namespace siren {

AdSystemSetup AdSystemSetup::fromRuntime(const RuntimeOptions& options) {
    AdSystemSetup setup;
    setup.network = loadHouseAdConfig(options.assetRoot / "config" / "adnetwork.json");
    std::string error;
    setup.account = loadAdAccount(options.assetRoot, error);
    if (!setup.account) Log::warning(error + "; advertising is off");
    setup.analytics.dataDir = options.dataDir;
    if (options.seed) setup.seed = static_cast<std::uint32_t>(*options.seed);
    return setup;
}

AdSystem::AdSystem(World& world, AdSystemSetup setup) : account_(std::move(setup.account)) {
    // The network asks the platform each time reachability matters; no platform counts as online.
    World* w = &world;
    auto online = [w] {
        Platform* p = w->platform();
        return !p || p->internetReachability() != Reachability::NotReachable;
    };
    network_ = std::make_unique<HouseAdNetwork>(std::move(setup.network), online, setup.seed);
    analytics_ = std::make_unique<JsonLinesAnalytics>(std::move(setup.analytics));
    Analytics::setService(analytics_.get());
}

AdSystem::~AdSystem() {
    // A newer runtime may already have plugged in its own service.
    if (Analytics::service() == analytics_.get()) Analytics::setService(nullptr);
}

void AdSystem::beginFrame(World& world) {
    network_->pump(world.time().realtime);
    if (network_->currentOverlay()) {
        // A full-screen ad on screen takes the keys: back (Escape, gamepad B) closes it as its close
        // button does (a rewarded ad closed early pays nothing); nothing beneath it hears either key.
        Input& in = world.input();
        if (in.pressed(Action::Back)) network_->closeOverlay();
        in.consume(Action::Back);
        in.consume(Action::Confirm);
    }
    MobAdsNetwork* wrapper = MobAdsNetwork::instance();
    if (wrapper && &wrapper->world() == &world) wrapper->holdPauseWhileCovered();
}

} // namespace siren
