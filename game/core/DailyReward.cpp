/*
 * Converts instants to and from the decimal text kept in the preferences, and holds the daily
 * reward table. encode() and decode() mirror each other down to whole microseconds; finer parts of
 * an instant are dropped.
 */
#include "game/core/DailyReward.h"

#include <charconv>

#include "engine/platform/ClockText.h"

namespace siren::daily {

namespace {
constexpr uint64_t kLow62 = (uint64_t(1) << 62) - 1;
constexpr int64_t k2p62 = int64_t(uint64_t(1) << 62);
} // namespace

std::string encode(TimePoint utc) {
    auto us = std::chrono::duration_cast<std::chrono::microseconds>(utc.time_since_epoch()).count();
    int64_t ticks = us * 10 + kUnixEpochTicks;
    // Only instants before year 1 are negative here; adding 2^62 makes them fit the 62-bit field.
    if (ticks < 0) ticks += k2p62;
    uint64_t bits = (uint64_t(ticks) & kLow62) | (uint64_t(1) << 63);
    return std::to_string(int64_t(bits));
}

std::optional<TimePoint> decode(const std::string& text) {
    int64_t v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The number must fill the whole text: "12x", a leading space or a value too large for 64 bits
    // is rejected.
    if (ec != std::errc() || p != text.data() + text.size() || text.empty()) return std::nullopt;
    // The two top bits are dropped without being checked.
    int64_t ticks = int64_t(uint64_t(v) & kLow62);
    // Only the last day's worth of ticks below 2^62 is taken as negative, so decode() recognises
    // counts down to one day before year 1.
    if (ticks > k2p62 - 1 - kTicksPerDay) ticks -= k2p62; // a negative count
    // A date outside the clock's years is as unreadable as garbage: converting it would overflow.
    using namespace std::chrono;
    static const int64_t firstUs = duration_cast<microseconds>(sys_days{year{kClockFirstYear} / January / 1}.time_since_epoch()).count();
    // The end is exclusive: the first instant of the year after the last one allowed.
    static const int64_t endUs = duration_cast<microseconds>(sys_days{year{kClockLastYear + 1} / January / 1}.time_since_epoch()).count();
    int64_t us = (ticks - kUnixEpochTicks) / 10;
    if (us < firstUs || us >= endUs) return std::nullopt;
    return TimePoint(duration_cast<TimePoint::duration>(microseconds(us)));
}

std::optional<Reward> rewardForDay(int day) {
    switch (day) {
    case 1: return Reward{400, nullptr};
    case 2: return Reward{800, nullptr};
    case 3: return Reward{0, "car1"};
    case 4: return Reward{1200, nullptr};
    case 5: return Reward{1600, nullptr};
    case 6: return Reward{2000, nullptr};
    case 7: return Reward{0, "car2"};
    case 8: return Reward{110, nullptr};
    case 9: return Reward{150, nullptr};
    default: return std::nullopt;
    }
}

} // namespace siren::daily
