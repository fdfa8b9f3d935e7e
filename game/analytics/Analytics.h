#pragma once
// The game's reports to the analytics service: fire and forget. A static holder; the service is
// plugged in by the runtime (none: reports are dropped).
#include <string>

namespace siren {

class AnalyticsService;

class Analytics {
public:
    static void setService(AnalyticsService* service);
    static AnalyticsService* service();

    static void initialize(bool val);
    static void LogScreen(const std::string& screenName);
    // Custom event "category:name:value", value in its general text form (3 → "3", 2.5 → "2.5").
    static void LogEvent(const std::string& eventCategory, const std::string& eventName, float value);
    static void LogLevelStart(int levelNo);
    static void LogLevelComplete(int levelNo);
    static void LogLevelFail(int levelNo);
    static void rewardedVideoFailed(const std::string& scene, int value);
    static void rewardGivenToUser(const std::string& scene, int value);
    static void GameOver();

    // The value text of an event id: a whole number in full without a point (3 -> "3"), any other
    // value with at most seven significant digits and no trailing zeros (2.3456789 -> "2.345679").
    static std::string valueText(float value);
    // The play-time bucket of `minutes` ("MinutesPlayed:GreaterThanTwo" for 2.5); null for 0 or less.
    // The first strict comparison that holds wins, so 5 minutes is "GreaterThanFour".
    static const char* minutesPlayedBucket(float minutes);
};

} // namespace siren
