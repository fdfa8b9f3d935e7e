/*
 * Gives the rest of the game checked access to coins, unlocked levels and vehicle ownership. The
 * reading functions correct what they return and never write.
 */
#include "game/core/StoredValues.h"

#include <algorithm>
#include <limits>

#include "engine/prefs/PreferenceStore.h"
#include "game/core/GameConstants.h"

namespace siren::stored {

int32_t currency(const PreferenceStore& prefs) { return std::max(0, prefs.getInt(GameConstants::currency, 0)); }

const char* unlockKey(int32_t mode) { return mode == 1 ? GameConstants::unlockedLevels : GameConstants::unlockedLevels2; }

int32_t unlockedLevels(const PreferenceStore& prefs, int32_t mode, int32_t absentValue) {
    const char* key = unlockKey(mode);
    // absentValue is returned as given, outside the clamp, so a caller can tell a missing key from
    // a stored level.
    if (!prefs.hasKey(key)) return absentValue;
    return std::clamp(prefs.getInt(key, absentValue), 1, 9);
}

bool ownsVehicle(const PreferenceStore& prefs, int32_t position) {
    if (position == 1) return true;
    std::string key = GameConstants::carKey(position);
    // Only exactly 1 counts as owned.
    return !key.empty() && prefs.getInt(key, 0) == 1;
}

void addCurrency(PreferenceStore& prefs, int32_t coins) {
    // Summed in 64 bits so it cannot overflow before the clamp. It starts from the raw value: a
    // stored -50 plus 400 gives 350.
    int64_t v = int64_t(prefs.getInt(GameConstants::currency, 0)) + coins;
    v = std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    prefs.setInt(GameConstants::currency, int32_t(v));
    prefs.save();
}

} // namespace siren::stored
