#pragma once
// The analytics service as the game's reporting code sees it. Our JSON Lines writer implements
// it; an adapter for a real service can replace it. Every call is fire-and-forget: the game
// reads nothing back and a failing service never stops it.

#include <cstdint>
#include <optional>
#include <string>

namespace siren {

enum class ProgressionStatus { Start, Complete, Fail };
enum class AdAction { FailedToShow, RewardReceived };
enum class AdType { RewardedVideo, Interstitial, Banner, Undefined };

// Text forms used in the files and by the automation ("start", "rewardReceived",
// "rewardedVideo"); parsing ignores case.
const char* progressionStatusName(ProgressionStatus status);
const char* adActionName(AdAction action);
const char* adTypeName(AdType type);
std::optional<ProgressionStatus> parseProgressionStatus(const std::string& text);
std::optional<AdAction> parseAdAction(const std::string& text);
std::optional<AdType> parseAdType(const std::string& text);

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;

    virtual void start() = 0;
    virtual void customEvent(const std::string& eventId) = 0;
    virtual void progressionEvent(ProgressionStatus status, const std::string& progression1,
                                  const std::string& progression2, int score) = 0;
    virtual void adEvent(AdAction action, AdType adType, const std::string& networkName,
                         const std::string& placement) = 0;
    virtual void endSession() = 0;
};

}  // namespace siren
