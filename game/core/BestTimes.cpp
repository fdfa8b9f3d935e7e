/*
 * Keeps the shortest valid time per mode and level in the preference store, and turns times into
 * stars and display text. offer() reads the old record through read(), so an unusable stored value
 * counts as none and is replaced.
 */
#include "game/core/BestTimes.h"

#include <cmath>
#include <cstdio>

#include "engine/prefs/PreferenceStore.h"

namespace siren::bestTimes {

std::string key(int32_t mode, int32_t level) {
    return "best" + std::to_string(mode == 1 ? 1 : 2) + "_" + std::to_string(level);
}

std::optional<int32_t> read(const PreferenceStore& prefs, int32_t mode, int32_t level) {
    const std::string k = key(mode, level);
    // A text under the key reads as the default here, which is no record too.
    const int32_t v = prefs.getInt(k, 0);
    if (v <= 0 || v >= kLimitMilliseconds) return std::nullopt;
    return v;
}

bool offer(PreferenceStore& prefs, int32_t mode, int32_t level, int32_t milliseconds) {
    if (milliseconds <= 0 || milliseconds >= kLimitMilliseconds) return false;
    std::optional<int32_t> best = read(prefs, mode, level);
    // An equal time is not a new record.
    if (best && *best <= milliseconds) return false;
    prefs.setInt(key(mode, level), milliseconds);
    return true;
}

int stars(int32_t milliseconds, float limitSeconds) {
    // Written as a negated test so that NaN also ends here.
    if (!(limitSeconds > 0) || !std::isfinite(limitSeconds)) return 0;
    // In whole milliseconds, so a time exactly on a threshold earns it.
    const int64_t limit = std::llround(double(limitSeconds) * 1000.0);
    const int64_t left = limit - int64_t(milliseconds);
    // Cross-multiplied to stay in integers. With a limit of 100 s and a time of 60 s, left is
    // 40000, and 200000 >= 200000 gives 3 stars. Past the limit, left is negative and the result
    // is 1.
    if (left * 5 >= limit * 2) return 3;
    if (left * 5 >= limit) return 2;
    return 1;
}

std::string starsText(int count) {
    std::string s;
    for (int k = 0; k < 3 && count > 0; ++k) s += k < count ? "\u2605" : "\u2606";
    return s;
}

std::string timeText(int32_t milliseconds) {
    if (milliseconds < 0) milliseconds = 0;
    // 62359 ms becomes 6235 hundredths, shown as 1:02.35.
    const int32_t hundredths = milliseconds / 10;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d:%02d.%02d", int(hundredths / 6000), int(hundredths / 100 % 60),
                  int(hundredths % 100));
    return buf;
}

} // namespace siren::bestTimes
