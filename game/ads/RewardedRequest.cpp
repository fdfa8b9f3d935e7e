/*
 * Hands a rewarded-ad request to the MobAdsNetwork instance or, when there is none, runs the fail
 * action, if given, before returning.
 */
#include "game/ads/RewardedRequest.h"

#include "engine/core/Log.h"
#include "game/ads/MobAdsNetwork.h"

namespace siren {

void requestRewardedAd(Component& requester, std::function<void()> success, std::function<void()> fail) {
    MobAdsNetwork* wrapper = MobAdsNetwork::instance();
    if (!wrapper) {
        Log::debug("Rewarded Ad Not Ready...");
        if (fail) fail();
        return;
    }
    wrapper->ShowRewardedAd(&requester, std::move(success), std::move(fail));
}

} // namespace siren
