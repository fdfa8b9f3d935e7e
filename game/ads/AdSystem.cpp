#include "game/ads/AdSystem.h"

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "game/GameRuntime.h"
#include "game/ads/MobAdsNetwork.h"
#include "game/analytics/Analytics.h"
#include "game/ads/RecordingAdNetwork.h"
#include "game/ads/ReplayingAdNetwork.h"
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
    if (setup.replaying) replaying_ = std::make_unique<ReplayingAdNetwork>();
    else if (setup.tape) recording_ = std::make_unique<RecordingAdNetwork>(*network_, setup.tape);
    tape_ = std::move(setup.tape);
    analytics_ = std::make_unique<JsonLinesAnalytics>(std::move(setup.analytics));
    Analytics::setService(analytics_.get());
}

AdSystem::~AdSystem() {
    // A newer runtime may already have plugged in its own service.
    if (Analytics::service() == analytics_.get()) Analytics::setService(nullptr);
}

AdNetwork& AdSystem::wrapperNetwork() {
    if (replaying_) return *replaying_;
    if (recording_) return *recording_;
    return *network_;
}

bool AdSystem::covered() const {
    return replaying_ ? replaying_->covered() : network_->currentOverlay().has_value();
}

void AdSystem::beginFrame(World& world) {
    wrapperNetwork().pump(world.time().realtime);
    const bool cover = covered();
    if (tape_ && !replaying_ && cover != coveredSeen_) {
        AdTapeEntry e;
        e.kind = AdTapeEntry::Kind::Cover;
        e.answer = cover;
        tape_(e);
    }
    coveredSeen_ = cover;
    if (cover) {
        // A full-screen ad on screen takes the keys: back (Escape, gamepad B) closes it as its close
        // button does (a rewarded ad closed early pays nothing); nothing beneath it hears either key.
        // In a replay the recorded close comes back as the network's own events.
        Input& in = world.input();
        if (in.pressed(Action::Back) && !replaying_) network_->closeOverlay();
        in.consume(Action::Back);
        in.consume(Action::Confirm);
    }
    MobAdsNetwork* wrapper = MobAdsNetwork::instance();
    if (wrapper && &wrapper->world() == &world) wrapper->holdPauseWhileCovered();
}

} // namespace siren
