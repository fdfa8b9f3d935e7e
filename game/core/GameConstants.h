#pragma once
// Values shared by every scene for the life of the process, the preference key names, and the
// store links. A static holder: no instances. A restart of the process (or resetToInitial, which
// the automation's restart uses) brings back the initial values; stored progress stays.
#include <cstdint>
#include <string>

namespace siren {

struct GameConstants {
    // ---- in-memory values ----
    static int32_t activeLevel;        // 1..8 in normal play; 9 after level 8 was completed
    static int32_t activeMode;         // 1 prisoner transport, 2 special agent (anything else: mode 2)
    static int32_t activeCharacter;    // vehicle position 1..10 in the selection; the gameplay scene has 1..5
    static int32_t activePassenger;    // 0 none, 1..3 the passenger picked up
    static int32_t currentPoints;      // free mode: 0 pick-up next, 1 delivery, 2+ refuel
    static int32_t rateUsCount;
    static bool isLevelComplete;
    static bool firstObjectiveCleared;
    static bool secondObjectiveCleared;
    static bool thirdObjectiveCleared;
    static bool policyPanelOn;
    static bool firstTimeAdCheck;
    // Set by the control that starts free mode; level setup then starts no level.
    static bool freeModeRequested;

    // ---- store links (texts come from assets/config/links.json; these are the built-in values) ----
    static std::string packageName;
    static std::string rateUsLink;
    static std::string moreAppsLink;

    // ---- preference keys: each spelled like its field ----
    static constexpr const char* unlockedLevels = "unlockedLevels";
    static constexpr const char* unlockedLevels2 = "unlockedLevels2";
    static constexpr const char* rateUs = "rateUs";
    static constexpr const char* tutorial = "tutorial";
    static constexpr const char* currency = "currency";
    static constexpr const char* car1 = "car1";
    static constexpr const char* car2 = "car2";
    static constexpr const char* car3 = "car3";
    static constexpr const char* car4 = "car4";
    static constexpr const char* car5 = "car5";
    static constexpr const char* car6 = "car6";
    static constexpr const char* car7 = "car7";
    static constexpr const char* car8 = "car8";
    static constexpr const char* car9 = "car9";
    static constexpr const char* privacy = "privacy";
    static constexpr const char* entryCheck = "entryCheck";
    static constexpr const char* savedTime = "savedTime";
    static constexpr const char* isDailyRewardGiven = "isDailyRewardGiven";
    static constexpr const char* lastDailyReward = "lastDailyReward";
    static constexpr const char* firstTimeDailyReward = "firstTimeDailyReward";
    static constexpr const char* consentSet = "ConsentSet";

    // Ownership key of vehicle position 2..10 ("car1".."car9"); empty for position 1 or out of range.
    static std::string carKey(int vehiclePosition);

    static void resetToInitial();
};

// ---- object tags the code tests ----
namespace tags {
inline constexpr const char* kPlayer = "Player";
inline constexpr const char* kMusic = "Music";
inline constexpr const char* kEnd = "end";
inline constexpr const char* kFuel = "FUEL";
inline constexpr const char* kNext = "next";
inline constexpr const char* kStart = "start";
inline constexpr const char* kFree = "free";
inline constexpr const char* kPizza = "pizza";
inline constexpr const char* kTrash = "trash";
inline constexpr const char* kCheckpoint = "cp";
inline constexpr const char* kLastWaypoint = "End";
inline constexpr const char* kTraffic = "traffic";
inline constexpr const char* kPed = "ped";
inline constexpr const char* kWater = "water";
inline constexpr const char* kVehicle = "Vehicle";
inline constexpr const char* kCivilian = "civilian";
inline constexpr const char* kPassenger = "passenger";
inline constexpr const char* kStop = "stop";
} // namespace tags

} // namespace siren
