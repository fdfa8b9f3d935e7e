#pragma once
// Clock texts of the automation scripts: `set clock 2026-12-24T09:00:00` and `advance clock 23h59m`.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace siren {

class Platform;

// A date-time as written.
struct ClockDateTime {
    std::chrono::system_clock::time_point wall; // the written fields, read as if they were UTC
    std::optional<int> utcOffsetSeconds;        // "Z": 0, "+01:00": 3600; none: the platform's local zone
};

// The years a clock text may name: well inside what a system_clock time point holds (about 1677 to
// 2262 in nanoseconds), so that every sum made with a date (local offsets, a day either side, the
// daily reward's waiting period) stays representable.
inline constexpr int kClockFirstYear = 1678;
inline constexpr int kClockLastYear = 2261;

// "YYYY-MM-DDTHH:MM[:SS[.fff]]" optionally followed by "Z" or "+HH:MM" / "-HH:MM" ("+HHMM", "+HH").
// False with `error` naming the text and what is wrong.
bool parseClockDateTime(std::string_view text, ClockDateTime& out, std::string& error);

// Durations like "24h", "23h59m", "90s", "1h30m10s", "2d", "1.5s", "250ms": numbers with units d, h,
// m, s, ms, largest unit first, each unit once, at most 100 years. False with `error` on anything else.
bool parseClockDuration(std::string_view text, std::chrono::milliseconds& out, std::string& error);

// Whether moving the clock from `now` by `d` stays within kClockLastYear.
bool clockAdvanceFits(std::chrono::system_clock::time_point now, std::chrono::milliseconds d);

// The instant a written date-time names: with its own offset if it has one, else the wall time of
// the platform's local zone (daylight-saving changes included).
std::chrono::system_clock::time_point clockInstant(const ClockDateTime& dt, const Platform& platform);

} // namespace siren
