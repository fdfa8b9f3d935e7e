/*
 * Runs the clock-text parsers over tables of good and bad input. parseClockDateTime fills a wall
 * reading and an optional offset, parseClockDuration fills a count of milliseconds, and both
 * return false with a complaint in the error string when they refuse a text. The last test carries
 * parsed values on to clockInstant, which uses the written offset if there is one and the
 * platform's time zone otherwise.
 */
#include "engine/platform/ClockText.h"
#include "engine/platform/HeadlessPlatform.h"

#include <gtest/gtest.h>

#include <vector>

namespace siren {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

// The wall reading is kept exactly as written and the offset is stored beside it, not applied:
// 09:00:00+01:00 gives 09:00 and 3600, not 08:00. A text without an offset gives nullopt, which
// must stay distinct from the 0 that Z gives, because clockInstant treats the two differently.
TEST(ClockText, DateTimes) {
    struct Case {
        const char* text;
        system_clock::time_point wall;
        std::optional<int> offset;
    };
    const sys_days eve = sys_days{2026y / 12 / 24};
    // Seconds may be left out, and fractions finer than a millisecond don't survive: .123456 gives
    // exactly 123 ms. The 1969 row covers a time before the epoch, where the count is negative.
    const std::vector<Case> cases = {
        {"2026-12-24T09:00:00", eve + 9h, std::nullopt},
        {"2026-12-24T09:00", eve + 9h, std::nullopt},
        {"2026-12-24T23:59:59.5", eve + 23h + 59min + 59s + 500ms, std::nullopt},
        {"2026-12-24T09:00:00.123456", eve + 9h + 123ms, std::nullopt},
        {"2026-12-24T09:00:00Z", eve + 9h, 0},
        {"2026-12-24T09:00:00+01:00", eve + 9h, 3600},
        {"2026-12-24T09:00:00-05:30", eve + 9h, -(5 * 3600 + 30 * 60)},
        {"2026-12-24T09:00:00+0100", eve + 9h, 3600},
        {"2026-12-24T09:00:00+01", eve + 9h, 3600},
        {"2028-02-29T00:00:00", sys_days{2028y / 2 / 29}, std::nullopt},
        {"1969-07-20T20:17:40Z", sys_days{1969y / 7 / 20} + 20h + 17min + 40s, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ClockDateTime dt;
        std::string error;
        // ASSERT leaves the whole test at the first text that fails to parse, as dt would then
        // hold nothing worth comparing; later rows don't run.
        ASSERT_TRUE(parseClockDateTime(c.text, dt, error)) << error;
        EXPECT_EQ(dt.wall, c.wall);
        EXPECT_EQ(dt.utcOffsetSeconds, c.offset);
    }
}

// Each complaint is only a part of the expected message, so the wording around it may change. The
// day limit depends on month and year: 29 February is refused for 2026 with the range 1-28, while
// the good table accepts it for 2028.
TEST(ClockText, BadDateTimesSayWhatIsWrong) {
    struct Case {
        const char* text;
        const char* complaint;
    };
    const std::vector<Case> cases = {
        {"", "YYYY-MM-DD"},
        {"tomorrow", "YYYY-MM-DD"},
        {"2026-12-24", "time of day is missing"},
        {"2026-12-24 09:00:00", "'T'"},
        {"2026-13-01T00:00:00", "month 13"},
        {"2026-00-01T00:00:00", "month 0"},
        {"2026-02-29T00:00:00", "day 29 is outside 1-28"},
        {"2026-04-31T00:00:00", "day 31 is outside 1-30"},
        {"2026-12-24T24:00:00", "hour 24"},
        {"2026-12-24T09:60:00", "minute 60"},
        {"2026-12-24T09:00:61", "second 61"},
        {"2026-12-24T9:00:00", "HH:MM"},
        {"2026-12-24T09:00:00.", "digits after the '.'"},
        {"2026-12-24T09:00:00+1", "+HH:MM"},
        {"2026-12-24T09:00:00+19:00", "outside 0-18"},
        {"2026-12-24T09:00:00ZZ", "unexpected"},
        {"2026-12-24T09:00:00 ", "unexpected"},
        {"2026-12-24T09:00:00CET", "unexpected"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ClockDateTime dt;
        std::string error;
        ASSERT_FALSE(parseClockDateTime(c.text, dt, error));
        EXPECT_NE(error.find(c.complaint), std::string::npos) << error;
        // The message must also quote the whole input in double quotes, so a script's author can
        // find the bad text; for the empty text that is just a pair of quotes.
        EXPECT_NE(error.find(std::string("\"") + c.text + "\""), std::string::npos) << error;
    }
}

TEST(ClockText, Durations) {
    struct Case {
        const char* text;
        milliseconds expected;
    };
    // Parts add up, so 1d1h is 25h. Half a millisecond rounds up: 1.0005s is 1000.5 ms and gives
    // 1001 ms.
    const std::vector<Case> cases = {
        {"24h", 24h},          {"23h59m", 23h + 59min}, {"90s", 90s},   {"1h30m10s", 1h + 30min + 10s},
        {"0s", 0s},            {"2d", 48h},             {"1d1h", 25h},  {"250ms", 250ms},
        {"1.5s", 1500ms},      {"0.5h", 30min},         {"1m0.25s", 60s + 250ms},
        {"1.0005s", 1001ms},   {"90m", 90min},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        milliseconds d{};
        std::string error;
        ASSERT_TRUE(parseClockDuration(c.text, d, error)) << error;
        EXPECT_EQ(d, c.expected);
    }
}

// Units must run from large to small, each at most once, and in lower case. Unlike the date test,
// this one doesn't require the message to quote the input.
TEST(ClockText, BadDurationsSayWhatIsWrong) {
    struct Case {
        const char* text;
        const char* complaint;
    };
    // In "1 h" the space is taken as the unit, hence "unknown unit". The last row is 10^15 ms,
    // which a 64-bit count could still hold, so the parser has to apply a limit of its own.
    const std::vector<Case> cases = {
        {"", "empty"},
        {"24", "no unit"},
        {"h", "expected a number"},
        {"-1h", "negative"},
        {"1x", "unknown unit"},
        {"1H", "unknown unit"},
        {"30m1h", "out of order"},
        {"1h1h", "repeated"},
        {"1 h", "unknown unit"},
        {"1.h", "followed by digits"},
        {"1000000000000s", "too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        milliseconds d{};
        std::string error;
        ASSERT_FALSE(parseClockDuration(c.text, d, error));
        EXPECT_NE(error.find(c.complaint), std::string::npos) << error;
    }
}

TEST(ClockText, LocalTextsUseThePlatformZone) {
    HeadlessPlatform p;
    // +1 h in winter, +2 h from 29 March 2026 01:00 UTC.
    p.setTimeZone(TimeZone::withChanges(3600, {{sys_days{2026y / 3 / 29} + 1h, 7200}}));
    struct Case {
        const char* text;
        system_clock::time_point expected;
    };
    // Without an offset the zone decides: 12:00 in January less 1 h is 11:00 UTC, and in June less
    // 2 h is 10:00 UTC. With an offset the zone is ignored: 12:00-03:00 is 15:00 UTC even though
    // the platform is at +2 h.
    const std::vector<Case> cases = {
        {"2026-01-10T12:00:00", sys_days{2026y / 1 / 10} + 11h},
        {"2026-06-10T12:00:00", sys_days{2026y / 6 / 10} + 10h},
        {"2026-06-10T12:00:00Z", sys_days{2026y / 6 / 10} + 12h},
        {"2026-06-10T12:00:00-03:00", sys_days{2026y / 6 / 10} + 15h},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ClockDateTime dt;
        std::string error;
        ASSERT_TRUE(parseClockDateTime(c.text, dt, error)) << error;
        EXPECT_EQ(clockInstant(dt, p), c.expected);
        // Goes the other way as a check: with the clock set to the computed instant, the
        // platform's local time must show the hour that was written.
        p.setNow(clockInstant(dt, p));
        LocalDateTime l = p.localNow();
        // Texts with their own offset are left out, since their local hour differs: 12:00Z reads
        // as 14 in this zone in June.
        if (!dt.utcOffsetSeconds) {
            EXPECT_EQ(l.hour, 12);
        }
    }
}

} // namespace
} // namespace siren
