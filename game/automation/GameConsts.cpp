/*
 * Hands the registry the addresses of GameConstants' static variables, each under its member name,
 * so it is given the variables themselves and not their present values.
 */
#include "game/automation/GameConsts.h"

#include "engine/automation/ConstRegistry.h"
#include "game/core/GameConstants.h"

namespace siren {

void registerGameConsts(ConstRegistry& r) {
    using G = GameConstants;
    // The add call has to match the variable's type. The string is the name a script uses, so
    // changing it breaks scripts that mention it.
    r.addInt("activeLevel", &G::activeLevel);
    r.addInt("activeMode", &G::activeMode);
    r.addInt("activeCharacter", &G::activeCharacter);
    r.addInt("activePassenger", &G::activePassenger);
    r.addInt("currentPoints", &G::currentPoints);
    r.addInt("rateUsCount", &G::rateUsCount);
    r.addBool("isLevelComplete", &G::isLevelComplete);
    r.addBool("firstObjectiveCleared", &G::firstObjectiveCleared);
    r.addBool("secondObjectiveCleared", &G::secondObjectiveCleared);
    r.addBool("thirdObjectiveCleared", &G::thirdObjectiveCleared);
    r.addBool("policyPanelOn", &G::policyPanelOn);
    r.addBool("firstTimeAdCheck", &G::firstTimeAdCheck);
    r.addBool("freeModeRequested", &G::freeModeRequested);
    r.addString("packageName", &G::packageName);
    r.addString("rateUsLink", &G::rateUsLink);
    r.addString("moreAppsLink", &G::moreAppsLink);
}

} // namespace siren
