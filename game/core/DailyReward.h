#pragma once
// The stored date form of "savedTime" and the reward table of the daily reward.
//
// Stored date: a signed 64-bit integer as decimal text. Bits 0..61 hold the instant in UTC as
// 100-nanosecond ticks since 0001-01-01 (proleptic Gregorian; a negative count is stored as 2^62 plus
// it), bit 62 is 0 and bit 63 is 1 (a local time), so the text starts with a minus sign.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace siren::daily {

using TimePoint = std::chrono::system_clock::time_point;

inline constexpr int64_t kTicksPerSecond = 10'000'000;
inline constexpr int64_t kTicksPerDay = 864'000'000'000;
inline constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000; // 0001-01-01 to 1970-01-01

std::string encode(TimePoint utc);
// Empty when the text is not a stored date, or names an instant outside the years kClockFirstYear to
// kClockLastYear (which no clock of ours can reach).
std::optional<TimePoint> decode(const std::string& text);

struct Reward {
    int32_t coins = 0;
    const char* vehicleKey = nullptr; // "car1" / "car2"
};
// Day 1..9 of the table; other days pay nothing.
std::optional<Reward> rewardForDay(int day);

} // namespace siren::daily
