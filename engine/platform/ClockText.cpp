/*
 * Parses the clock texts of automation scripts by walking a position through the string with small
 * readers that move it only on success. Both parsers write their result only after the last check,
 * so a failed parse leaves it untouched and fills the error text instead. A parsed date-time keeps
 * its wall time and its offset apart until clockInstant() joins them, asking the platform's local
 * zone when no offset was written.
 */
#include "engine/platform/ClockText.h"

#include "engine/platform/Platform.h"

#include <array>
#include <cstdint>

namespace siren {
namespace {

constexpr const char* kDateTimeForm = "expected a date-time like 2026-12-24T09:00:00, optionally followed by Z or +01:00";
constexpr int64_t kMaxDurationMs = int64_t(36500) * 86'400'000;
constexpr const char* kDurationForm = "expected a duration like 24h, 23h59m, 90s or 1h30m10s";

// Reads exactly `n` digits at `pos`.
bool digits(std::string_view s, std::size_t& pos, std::size_t n, int& value) {
    // On failure neither pos nor value changes, so the caller's defaults survive.
    if (pos + n > s.size()) return false;
    int v = 0;
    for (std::size_t i = 0; i < n; ++i) {
        char c = s[pos + i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    value = v;
    pos += n;
    return true;
}

bool expectChar(std::string_view s, std::size_t& pos, char c) {
    if (pos >= s.size() || s[pos] != c) return false;
    ++pos;
    return true;
}

std::string quoted(std::string_view text) {
    std::string out = "\"";
    // Read as unsigned char so that UTF-8 bytes from 0x80 up are not negative and taken for
    // control characters. Control characters become '?' to keep the message on one line.
    for (unsigned char c : text.substr(0, 80)) out += (c < 0x20 || c == 0x7f) ? '?' : static_cast<char>(c);
    if (text.size() > 80) out += "...";
    return out + "\"";
}

// Always returns false, so a parser can set the error and leave in one statement.
bool fail(std::string& error, std::string_view text, const std::string& what, const char* form) {
    error = quoted(text) + " is not valid: " + what + "; " + form;
    return false;
}

bool range(std::string& error, std::string_view text, const char* field, int v, int lo, int hi) {
    if (v >= lo && v <= hi) return true;
    return fail(error, text,
                std::string(field) + " " + std::to_string(v) + " is outside " + std::to_string(lo) + "-" + std::to_string(hi),
                kDateTimeForm);
}

} // namespace

bool parseClockDateTime(std::string_view text, ClockDateTime& out, std::string& error) {
    using namespace std::chrono;
    std::size_t pos = 0;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    if (!digits(text, pos, 4, y) || !expectChar(text, pos, '-') || !digits(text, pos, 2, mo) ||
        !expectChar(text, pos, '-') || !digits(text, pos, 2, d))
        return fail(error, text, "the date must be written YYYY-MM-DD", kDateTimeForm);
    if (pos == text.size()) return fail(error, text, "the time of day is missing", kDateTimeForm);
    if (!expectChar(text, pos, 'T'))
        return fail(error, text, "a 'T' must separate the date from the time", kDateTimeForm);
    if (!digits(text, pos, 2, h) || !expectChar(text, pos, ':') || !digits(text, pos, 2, mi))
        return fail(error, text, "the time must be written HH:MM or HH:MM:SS", kDateTimeForm);
    // Seconds are optional: without a second ':' the digits are not tried and s stays 0. Once the
    // ':' is there, two digits must follow.
    if (expectChar(text, pos, ':') && !digits(text, pos, 2, s))
        return fail(error, text, "the seconds must be two digits", kDateTimeForm);
    if (expectChar(text, pos, '.')) {
        // Each digit counts a tenth of the one before: ".25" gives 2 * 100 + 5 * 10 = 250 ms. From
        // the fourth digit on, scale is 0, so further digits are read but cut off, not rounded.
        std::size_t start = pos, scale = 100;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            ms += static_cast<int>((text[pos] - '0') * scale);
            scale /= 10;
            ++pos;
        }
        if (pos == start) return fail(error, text, "a fraction of a second needs digits after the '.'", kDateTimeForm);
    }
    std::optional<int> offset;
    if (pos < text.size()) {
        char sign = text[pos];
        // Z counts only as the last character. With anything after it pos stays on the Z, and the
        // leftover check below reports the text from there.
        if (sign == 'Z' && pos + 1 == text.size()) {
            offset = 0;
            ++pos;
        } else if (sign == '+' || sign == '-') {
            ++pos;
            int oh = 0, om = 0;
            if (!digits(text, pos, 2, oh)) return fail(error, text, "the UTC offset must be written +HH:MM", kDateTimeForm);
            if (pos < text.size()) {
                // The result is ignored because the colon is optional: "+01:30" and "+0130" both
                // give 5400 seconds.
                expectChar(text, pos, ':');
                if (!digits(text, pos, 2, om)) return fail(error, text, "the UTC offset must be written +HH:MM", kDateTimeForm);
            }
            if (!range(error, text, "the offset's hours", oh, 0, 18) || !range(error, text, "the offset's minutes", om, 0, 59))
                return false;
            // The sign applies to hours and minutes together: "-01:30" is -5400, not -3600 + 1800.
            offset = (sign == '-' ? -1 : 1) * (oh * 3600 + om * 60);
        }
        if (pos != text.size())
            return fail(error, text, "unexpected " + quoted(text.substr(pos)) + " after the time", kDateTimeForm);
    }
    // Ranges are checked after the whole text has been read, so a mistake in the form is reported
    // before a value out of range.
    if (!range(error, text, "the month", mo, 1, 12) || !range(error, text, "the hour", h, 0, 23) ||
        !range(error, text, "the minute", mi, 0, 59) || !range(error, text, "the second", s, 0, 59))
        return false;
    if (!range(error, text, "the year", y, kClockFirstYear, kClockLastYear)) return false;
    const year_month_day ymd{year{y}, month{unsigned(mo)}, day{unsigned(d)}};
    // Year and month are already in range, so only the day can be wrong here. For 2025-02-30 the
    // last day is 28, and range() fails with "outside 1-28"; its result is therefore always false.
    if (!ymd.ok()) {
        const unsigned last = unsigned(year_month_day_last{year{y}, month_day_last{month{unsigned(mo)}}}.day());
        return range(error, text, "the day", d, 1, int(last));
    }
    out.wall = sys_days{ymd} + hours(h) + minutes(mi) + seconds(s) + milliseconds(ms);
    out.utcOffsetSeconds = offset;
    return true;
}

bool parseClockDuration(std::string_view text, std::chrono::milliseconds& out, std::string& error) {
    struct Unit {
        const char* name;
        int64_t ms;
    };
    static const std::array<Unit, 5> units{{{"d", 86'400'000}, {"h", 3'600'000}, {"m", 60'000}, {"s", 1'000}, {"ms", 1}}};
    // Needs its own test: the loop would not run for an empty text, and the result would be a
    // valid zero.
    if (text.empty()) return fail(error, text, "it is empty", kDurationForm);
    if (text[0] == '-') return fail(error, text, "a duration cannot be negative", kDurationForm);
    std::size_t pos = 0;
    // Index of the first unit still allowed. In "1h30m", h is 1 and moves this to 2, which m may
    // use; in "30m1h", m moves it to 3 and h is refused.
    std::size_t nextUnit = 0; // units must come largest first
    int64_t total = 0;
    while (pos < text.size()) {
        // The number is whole + frac / fracScale, kept in integers to avoid floating-point error.
        // "1.5s" reads as 1, 5 and 10, and gives 1000 + (5 * 1000 + 5) / 10 = 1500 ms.
        int64_t whole = 0, frac = 0, fracScale = 1;
        std::size_t start = pos;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            // Nine digits at most keep the product in range: 999,999,999 days are about 8.6e16 ms,
            // well inside int64_t.
            if (pos - start >= 9) return fail(error, text, "a number is too large", kDurationForm);
            whole = whole * 10 + (text[pos++] - '0');
        }
        if (pos < text.size() && text[pos] == '.') {
            ++pos;
            std::size_t fracStart = pos;
            while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
                // Digits after the ninth are skipped rather than refused, which keeps frac *
                // units[unit].ms within int64_t too.
                if (pos - fracStart < 9) {
                    frac = frac * 10 + (text[pos] - '0');
                    fracScale *= 10;
                }
                ++pos;
            }
            if (pos == fracStart) return fail(error, text, "a '.' must be followed by digits", kDurationForm);
        }
        // True only when there was neither a digit nor a '.', so ".5s" passes as half a second.
        if (pos == start) return fail(error, text, "expected a number at " + quoted(text.substr(pos)), kDurationForm);
        std::size_t unitLen = 0, unit = units.size();
        // "ms" must be tried before the single letters, or its 'm' would be taken for minutes and
        // the 's' left over. The loop below stops at 4 to leave that entry out.
        if (text.substr(pos, 2) == "ms") unit = 4, unitLen = 2;
        else if (pos < text.size()) {
            for (std::size_t i = 0; i < 4; ++i)
                if (text[pos] == units[i].name[0]) unit = i, unitLen = 1;
        }
        if (unit == units.size()) {
            std::string what = pos == text.size() ? "the number at the end has no unit"
                                                  : "unknown unit at " + quoted(text.substr(pos));
            return fail(error, text, what + " (units: d, h, m, s, ms)", kDurationForm);
        }
        if (unit < nextUnit)
            return fail(error, text, std::string("the unit '") + units[unit].name + "' is repeated or out of order", kDurationForm);
        nextUnit = unit + 1;
        pos += unitLen;
        // Fractions round to the nearest millisecond.
        total += whole * units[unit].ms + (frac * units[unit].ms + fracScale / 2) / fracScale;
        // Tested after each unit, so the running total cannot build up towards an overflow.
        if (total > kMaxDurationMs) return fail(error, text, "a duration can be at most 36500d (100 years)", kDurationForm);
    }
    if (total > kMaxDurationMs) return fail(error, text, "a duration can be at most 36500d (100 years)", kDurationForm);
    out = std::chrono::milliseconds(total);
    return true;
}

bool clockAdvanceFits(std::chrono::system_clock::time_point now, std::chrono::milliseconds d) {
    using namespace std::chrono;
    const sys_days last = sys_days{year{kClockLastYear} / December / 31};
    const system_clock::time_point end = last + days(1);
    // Compares d with the time left instead of computing now + d, which could pass what the time
    // point can hold.
    return now <= end && d <= duration_cast<milliseconds>(end - now);
}

std::chrono::system_clock::time_point clockInstant(const ClockDateTime& dt, const Platform& platform) {
    // Local time is UTC plus the offset, so the offset is taken away: 09:00 at +01:00 is 08:00
    // UTC.
    if (dt.utcOffsetSeconds) return dt.wall - std::chrono::seconds(*dt.utcOffsetSeconds);
    return platform.fromLocal(dt.wall);
}

} // namespace siren
