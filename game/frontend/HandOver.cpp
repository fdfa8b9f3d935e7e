/*
 * Checks the level and vehicle held in GameConstants against stored progress and corrects them in
 * place; the preferences are only read.
 */
#include "game/frontend/HandOver.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "game/core/GameConstants.h"
#include "game/core/StoredValues.h"
#include "game/frontend/VehicleTable.h"

namespace siren {

void sanitizeHandOver(const PreferenceStore& prefs) {
    // Capped because only eight levels can be played: a count of 9 gives open = 8.
    int open = std::min(8, stored::unlockedLevels(prefs, GameConstants::activeMode));
    if (GameConstants::activeLevel < 1 || GameConstants::activeLevel > open) {
        Log::debug("level " + std::to_string(GameConstants::activeLevel) + " is not open: playing level " +
                  std::to_string(open));
        GameConstants::activeLevel = open;
    }
    int v = GameConstants::activeCharacter;
    // The range is tested first, so ownsVehicle() is asked only about numbers within the table.
    if (v < 1 || v > int(kVehicleTable.size()) || !stored::ownsVehicle(prefs, v)) {
        Log::debug("vehicle " + std::to_string(v) + " is not available: driving vehicle 1");
        GameConstants::activeCharacter = 1;
    }
}

} // namespace siren
