#pragma once
// Best times and stars. Each completed level keeps its best time per mode in the preference store
// under a key of its own ("best1_3": mode 1, level 3), in milliseconds of game time from GO to the
// entry into the end point. Stars measure the share of the level's time limit left: 3 at 40 % or
// more, 2 at 20 % or more, 1 otherwise.
//
// A stored value that no run could have left (absent, a text, 0 or less, an hour or more) reads as
// no record: the next completion of the level stores its own time over it.
#include <cstdint>
#include <optional>
#include <string>

namespace siren {

class PreferenceStore;

namespace bestTimes {

// Longer than any level's limit could allow; a stored time from here on is not a time.
inline constexpr int32_t kLimitMilliseconds = 60 * 60 * 1000;

// Mode 1 is mode 1, any other mode counts as mode 2 (as the unlock keys do).
std::string key(int32_t mode, int32_t level);
std::optional<int32_t> read(const PreferenceStore& prefs, int32_t mode, int32_t level);
// Stores the time (without saving) when it beats the record or there is none; true when it did.
bool offer(PreferenceStore& prefs, int32_t mode, int32_t level, int32_t milliseconds);

// 1 to 3 against a limit in seconds; 0 when there is no limit (0 or less).
int stars(int32_t milliseconds, float limitSeconds);
// "★★☆" for 2 of 3; empty for 0.
std::string starsText(int stars);
// "1:02.35": minutes, seconds, hundredths (cut, never rounded up to a better time).
std::string timeText(int32_t milliseconds);

} // namespace bestTimes
} // namespace siren
