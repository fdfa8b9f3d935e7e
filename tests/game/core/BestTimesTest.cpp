// Best times and stars: the stars a time earns against a limit, the stored record and what reads as
// no record, and the texts the panels show.
#include <gtest/gtest.h>

#include <variant>

#include "engine/prefs/PreferenceStore.h"
#include "game/core/BestTimes.h"

namespace siren::test {
namespace {

struct StarCase {
    int32_t milliseconds;
    float limitSeconds;
    int stars;
};

TEST(BestTimeStars, ShareOfTheLimitLeft) {
    const StarCase cases[] = {
        {1, 90, 3},          {54000, 90, 3},      {54001, 90, 2}, // 40 % of 90 s left at 54 s
        {72000, 90, 2},      {72001, 90, 1},                      // 20 % left at 72 s
        {89999, 90, 1},      {90000, 90, 1},      {200000, 90, 1}, // at or past the limit: still 1
        {234000, 390, 3},    {234001, 390, 2},    {312000, 390, 2}, {312001, 390, 1},
        {1000, 0, 0},        {1000, -5, 0},                        // no limit, no stars
    };
    for (const StarCase& c : cases)
        EXPECT_EQ(bestTimes::stars(c.milliseconds, c.limitSeconds), c.stars)
            << c.milliseconds << " ms against " << c.limitSeconds << " s";
}

TEST(BestTimeStars, Texts) {
    EXPECT_EQ(bestTimes::starsText(3), "\u2605\u2605\u2605");
    EXPECT_EQ(bestTimes::starsText(2), "\u2605\u2605\u2606");
    EXPECT_EQ(bestTimes::starsText(1), "\u2605\u2606\u2606");
    EXPECT_EQ(bestTimes::starsText(0), "");
    EXPECT_EQ(bestTimes::timeText(62359), "1:02.35"); // cut to hundredths, never rounded up
    EXPECT_EQ(bestTimes::timeText(1917), "0:01.91");
    EXPECT_EQ(bestTimes::timeText(bestTimes::kLimitMilliseconds - 1), "59:59.99");
}

TEST(BestTimeRecord, KeysAreOursPerModeAndLevel) {
    EXPECT_EQ(bestTimes::key(1, 3), "best1_3");
    EXPECT_EQ(bestTimes::key(2, 8), "best2_8");
    EXPECT_EQ(bestTimes::key(7, 1), "best2_1"); // any mode but 1 is mode 2, as for the unlock keys
}

// What a player's file may hold under the key: only a time a run could have left is a record.
TEST(BestTimeRecord, ABadStoredValueReadsAsNoRecord) {
    struct Stored {
        const char* what;
        PreferenceStore::Value value;
        bool record;
    };
    const Stored cases[] = {
        {"a time", int32_t(61250), true},
        {"one millisecond", int32_t(1), true},
        {"zero", int32_t(0), false},
        {"negative", int32_t(-5000), false},
        {"an hour", bestTimes::kLimitMilliseconds, false},
        {"huge", int32_t(2147483647), false},
        {"text", std::string("fast"), false},
        {"a number as text", std::string("61250"), false},
    };
    for (const Stored& c : cases) {
        PreferenceStore prefs("/nonexistent/prefs.json");
        if (auto* i = std::get_if<int32_t>(&c.value)) prefs.setInt("best1_4", *i);
        else prefs.setString("best1_4", std::get<std::string>(c.value));
        std::optional<int32_t> best = bestTimes::read(prefs, 1, 4);
        EXPECT_EQ(best.has_value(), c.record) << c.what;
        EXPECT_FALSE(bestTimes::read(prefs, 2, 4)) << c.what << ": the other mode has its own key";
        // A completion always replaces what is no record; a record only gives way to a faster time.
        if (c.record) EXPECT_FALSE(bestTimes::offer(prefs, 1, 4, *best)) << c.what;
        else EXPECT_TRUE(bestTimes::offer(prefs, 1, 4, 90000)) << c.what;
    }
    PreferenceStore prefs("/nonexistent/prefs.json");
    EXPECT_FALSE(bestTimes::read(prefs, 1, 4)); // absent
    EXPECT_TRUE(bestTimes::offer(prefs, 1, 4, 50000));
    EXPECT_FALSE(bestTimes::offer(prefs, 1, 4, 50000)); // a tie is not a new best
    EXPECT_FALSE(bestTimes::offer(prefs, 1, 4, 60000));
    EXPECT_FALSE(bestTimes::offer(prefs, 1, 4, 0));     // not a time: nothing stored
    EXPECT_TRUE(bestTimes::offer(prefs, 1, 4, 49999));
    EXPECT_EQ(prefs.getInt("best1_4"), 49999);
}

} // namespace
} // namespace siren::test
