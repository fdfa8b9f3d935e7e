/*
 * Defines the values shared between scenes and their starting state. A new in-memory value needs
 * its initial value twice, here and in resetToInitial(), or a reset leaves it at its last value.
 */
#include "game/core/GameConstants.h"

namespace siren {

int32_t GameConstants::activeLevel = 1;
int32_t GameConstants::activeMode = 1;
int32_t GameConstants::activeCharacter = 1;
int32_t GameConstants::activePassenger = 0;
int32_t GameConstants::currentPoints = 0;
int32_t GameConstants::rateUsCount = 0;
bool GameConstants::isLevelComplete = false;
bool GameConstants::firstObjectiveCleared = false;
bool GameConstants::secondObjectiveCleared = false;
bool GameConstants::thirdObjectiveCleared = false;
bool GameConstants::policyPanelOn = false;
bool GameConstants::firstTimeAdCheck = false;
bool GameConstants::freeModeRequested = false;

// Built-in values; assets/config/links.json overrides them when present.
std::string GameConstants::packageName = "city.siren.police";
// Joined once at start-up, after packageName above it in this file is ready. Changing packageName
// later does not change this link.
std::string GameConstants::rateUsLink = "https://siren-city.example/store/" + GameConstants::packageName;
std::string GameConstants::moreAppsLink = "https://siren-city.example/developer";

// Keys run one behind positions: 2 gives "car1" and 10 gives "car9". Callers must test for the
// empty text before using it as a key.
std::string GameConstants::carKey(int vehiclePosition) {
    if (vehiclePosition < 2 || vehiclePosition > 10) return {};
    return "car" + std::to_string(vehiclePosition - 1);
}

// Leaves the package name and links alone, so values loaded from the configuration survive a
// reset.
void GameConstants::resetToInitial() {
    activeLevel = 1;
    activeMode = 1;
    activeCharacter = 1;
    activePassenger = 0;
    currentPoints = 0;
    rateUsCount = 0;
    isLevelComplete = false;
    firstObjectiveCleared = false;
    secondObjectiveCleared = false;
    thirdObjectiveCleared = false;
    policyPanelOn = false;
    firstTimeAdCheck = false;
    freeModeRequested = false;
}

} // namespace siren
