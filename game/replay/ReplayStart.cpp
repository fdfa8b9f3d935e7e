/*
 * Rebuilds the recorded starting state in an order that matters. Shared and stored values go in
 * first, then the seed, clocks and input, and after them the ad wrapper, which is set up while a
 * headless platform still reports a network. The recorded offline state and the autopilot come
 * last. A shared value that cannot be set is logged and skipped, and the rest goes on.
 */
#include "game/replay/ReplayStart.h"

#include <chrono>

#include "engine/automation/ConstRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/ads/AdSystem.h"
#include "game/ads/MobAdsNetwork.h"
#include "game/ads/ReplayingAdNetwork.h"
#include "game/automation/GameConsts.h"
#include "game/automation/ScriptedAutopilot.h"
#include "game/core/GameConstants.h"
#include "game/replay/Replay.h"

namespace siren {

void startFromReplay(World& world, Platform& platform, const Replay& replay) {
    const ReplayStart& s = replay.start;
    ConstRegistry shared;
    registerGameConsts(shared);
    for (auto& [name, value] : s.shared) {
        std::string why;
        if (!shared.set(name, value, why))
            Log::warning("replay: the shared value '" + printableForLog(name) + "' cannot be set: " + why);
    }
    if (PreferenceStore* prefs = world.prefs()) {
        // Clears what the store held, so a key the recording lacks is absent here too.
        prefs->deleteAll();
        for (auto& [key, value] : s.stored) {
            if (auto* i = std::get_if<int32_t>(&value)) prefs->setInt(key, *i);
            else prefs->setString(key, std::get<std::string>(value));
        }
    }
    platform.seedRandom(s.seed);
    auto* headless = dynamic_cast<HeadlessPlatform*>(&platform);
    // The clock and the network state can be set on the headless platform alone; any other
    // platform keeps its own.
    if (headless) {
        headless->setNow(Platform::TimePoint(std::chrono::milliseconds(s.clockMillis)));
        headless->setReachability(Reachability::ViaLocalAreaNetwork); // the wrapper starts online
    }
    world.setClock(s.worldClock);
    world.input().restore(s.input);

    if (s.ads.wrapper) {
        world.instantiate("AdWrapper", Vec3(0), Quat(1, 0, 0, 0));
        MobAdsNetwork* wrapper = MobAdsNetwork::instance();
        AdSystem* ads = world.system<AdSystem>();
        ReplayingAdNetwork* tape = ads ? ads->replayingNetwork() : nullptr;
        if (wrapper && tape) {
            // Asked to start (the facade's start ran): the network's start comes from the tape, or
            // had come before the run.
            if (s.ads.started || GameConstants::firstTimeAdCheck) wrapper->InitializeAds();
            if (s.ads.started) tape->startNow();
            if (s.ads.covering)
                wrapper->resumeCover(FullScreenFormat(s.ads.coveringFormat), s.ads.scaleBeforeAd);
            tape->setCovered(s.ads.overlayShown);
        }
    }
    // Held back until now so that the wrapper above is set up online even for a run recorded
    // offline.
    if (headless && !s.online) headless->setReachability(Reachability::NotReachable);
    if (s.autopilot) {
        auto* pilot = world.system<ScriptedAutopilot>();
        // The system may not be installed yet; it is added just for a run that began with the
        // autopilot on.
        if (!pilot) pilot = world.addSystem<ScriptedAutopilot>();
        pilot->set(world, true);
    }
}

} // namespace siren
