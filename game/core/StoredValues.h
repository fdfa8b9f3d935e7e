#pragma once
// Reading stored progress with its sound range: a stored value out of range (a negative "currency",
// an "unlockedLevels" of 0 or 99) reads as the nearest sound value; the key is left as it is until
// the game next writes it.
#include <cstdint>

namespace siren {

class PreferenceStore;

namespace stored {

int32_t currency(const PreferenceStore& prefs);                 // >= 0
// Highest open level of a mode (1..9; 9 = all eight open). `absentValue` is what a missing key reads.
int32_t unlockedLevels(const PreferenceStore& prefs, int32_t mode, int32_t absentValue = 1);
const char* unlockKey(int32_t mode);                             // mode 1: "unlockedLevels", else "unlockedLevels2"
bool ownsVehicle(const PreferenceStore& prefs, int32_t vehiclePosition); // position 1 always owned
void addCurrency(PreferenceStore& prefs, int32_t coins);         // saturating, then saved

} // namespace stored
} // namespace siren
