// Placeholder placements until the ad wrapper lands: every moment is a no-op and a rewarded request
// fails at once, so the game is fully playable without advertising.
#include "engine/core/Ref.h"
#include "engine/core/Component.h"
#include "game/ads/BrindleAdHandler.h"
#include "game/ads/RewardedRequest.h"
#include "game/analytics/Analytics.h"
#include "game/core/GameConstants.h"

namespace siren {

void BrindleAdHandler::initializeSDK(bool) {
    if (GameConstants::firstTimeAdCheck) return;
    GameConstants::firstTimeAdCheck = true;
    Analytics::initialize(true);
}
void BrindleAdHandler::showBanner() {}
void BrindleAdHandler::hideBanner() {}
void BrindleAdHandler::showPlayButtonInterstitial() {}
void BrindleAdHandler::showPauseMenuInterstitial() {}
void BrindleAdHandler::showExitInterstitial() {}
void BrindleAdHandler::showSuccessInterstitial() {}
void BrindleAdHandler::showFailureInterstitial() {}
void BrindleAdHandler::showPauseInterstitial() {}
void BrindleAdHandler::loadRewaredVideo() {}
void BrindleAdHandler::showRewardedVideo() {}
bool BrindleAdHandler::isTesselRewardedAvailable() { return false; }
void BrindleAdHandler::showMREC() {}
void BrindleAdHandler::hideMREC() {}
void BrindleAdHandler::RunOnStart() {}
void BrindleAdHandler::Quit() {}

void requestRewardedAd(Component&, std::function<void()>, std::function<void()> fail) {
    if (fail) fail();
}

} // namespace siren
