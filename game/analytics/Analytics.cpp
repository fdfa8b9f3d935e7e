#include "game/analytics/Analytics.h"

#include <cmath>
#include <cstdio>

#include "game/core/GameConstants.h"
#include "packages/analyticsdk/AnalyticsService.h"

namespace siren {

namespace {
AnalyticsService* gService = nullptr;

void levelEvent(ProgressionStatus status, const char* name, int levelNo) {
    if (gService) gService->progressionEvent(status, "GamePlay", "Level", levelNo);
    if (GameConstants::activeMode == 1) Analytics::LogEvent("PrisonerMode", name, float(levelNo));
    if (GameConstants::activeMode == 2) Analytics::LogEvent("PoliceMode", name, float(levelNo));
}
} // namespace

void Analytics::setService(AnalyticsService* service) { gService = service; }
AnalyticsService* Analytics::service() { return gService; }

void Analytics::initialize(bool) {
    if (gService) gService->start();
}

std::string Analytics::valueText(float value) {
    if (!std::isfinite(value)) return value != value ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.7g", double(value));
    return buf;
}

void Analytics::LogScreen(const std::string& screenName) {
    if (gService) gService->customEvent("screenName:" + screenName);
}

void Analytics::LogEvent(const std::string& eventCategory, const std::string& eventName, float value) {
    if (gService) gService->customEvent(eventCategory + ":" + eventName + ":" + valueText(value));
}

void Analytics::LogLevelStart(int levelNo) { levelEvent(ProgressionStatus::Start, "LevelStart", levelNo); }
void Analytics::LogLevelComplete(int levelNo) { levelEvent(ProgressionStatus::Complete, "LevelComplete", levelNo); }
void Analytics::LogLevelFail(int levelNo) { levelEvent(ProgressionStatus::Fail, "LevelFail", levelNo); }

void Analytics::rewardedVideoFailed(const std::string& scene, int value) {
    if (gService) gService->adEvent(AdAction::FailedToShow, AdType::RewardedVideo, scene, std::to_string(value));
}

void Analytics::rewardGivenToUser(const std::string& scene, int value) {
    if (gService) gService->adEvent(AdAction::RewardReceived, AdType::RewardedVideo, scene, std::to_string(value));
}

void Analytics::GameOver() {
    if (gService) gService->endSession();
}

} // namespace siren
