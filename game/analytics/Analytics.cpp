/*
 * Turns the game's reports into calls on one shared service pointer, and drops them while that
 * pointer is null. Level reports go through levelEvent, which may add a custom event through
 * LogEvent, and LogEvent builds its id with valueText. The pointer is never deleted here, so
 * whoever sets it must keep the service alive or set null first.
 */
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
    // In modes 1 and 2 a level is reported twice: starting level 3 in mode 1 sends the progression
    // event and also "PrisonerMode:LevelStart:3".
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
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    const double v = double(value);
    char buf[64];
    // Whole numbers are written out in full (no exponent, no point); -0 is 0.
    if (v == std::floor(v) && std::fabs(v) < 1e18) {
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
        return buf;
    }
    std::snprintf(buf, sizeof buf, "%.7g", v);
    return buf;
}

const char* Analytics::minutesPlayedBucket(float minutes) {
    // Tested from the highest down, because 5.5 would also pass every lower test. NaN passes none
    // of them and gives null.
    if (minutes > 5) return "MinutesPlayed:GreaterThanFive";
    if (minutes > 4) return "MinutesPlayed:GreaterThanFour";
    if (minutes > 3) return "MinutesPlayed:GreaterThanThree";
    if (minutes > 2) return "MinutesPlayed:GreaterThanTwo";
    if (minutes > 1) return "MinutesPlayed:GreaterThanOne";
    if (minutes > 0) return "MinutesPlayed:GreaterThanZero";
    return nullptr;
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
