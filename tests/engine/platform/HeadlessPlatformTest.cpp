/*
 * Checks that a HeadlessPlatform takes its clock, time zone, random seed and reachability from the
 * test, and that it records addresses instead of leaving the test to watch a browser. Each test
 * builds its own platform, sets the inputs and reads the results back through the ordinary calls.
 */
#include "engine/core/Log.h"
#include "engine/platform/HeadlessPlatform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace siren {
namespace {

using namespace std::chrono_literals;

TEST(HeadlessPlatform, ClockMovesOnlyWhenTold) {
    HeadlessPlatform p;
    const auto start = Platform::TimePoint{} + 1'800'000'000s;
    p.setNow(start);
    EXPECT_EQ(p.now(), start);
    EXPECT_EQ(p.now(), start);
    p.advance(24h);
    p.advance(90s);
    EXPECT_EQ(p.now(), start + 24h + 90s);
}

TEST(HeadlessPlatform, LocalNowUsesTheInjectedZone) {
    HeadlessPlatform p;
    p.setNow(std::chrono::sys_days{2026y / 12 / 24} + 8h);
    p.setTimeZone(TimeZone::fixed(-5 * 3600));
    LocalDateTime l = p.localNow();
    // Compared as vectors so that one failure prints all the fields together. 08:00 UTC at -5 h is
    // 03:00 on the same day.
    EXPECT_EQ(std::vector<int>({l.year, l.month, l.day, l.hour, l.utcOffsetSeconds}),
              std::vector<int>({2026, 12, 24, 3, -5 * 3600}));
}

// These numbers must not change between builds or standard libraries: recorded runs and
// scripted tests depend on them.
TEST(HeadlessPlatform, SeededRandomRepeatsExactly) {
    HeadlessPlatform p;
    p.seedRandom(42);
    std::vector<int> ints;
    for (int i = 0; i < 8; ++i) ints.push_back(p.randomInt(0, 100));
    std::vector<float> floats;
    // These draws continue the sequence after the eight integers, so changing the number or order
    // of the earlier draws changes the expected floats.
    for (int i = 0; i < 3; ++i) floats.push_back(p.randomFloat(-1.0f, 1.0f));
    EXPECT_EQ(ints, (std::vector<int>{6, 24, 50, 62, 81, 28, 36, 44}));
    EXPECT_EQ(floats, (std::vector<float>{-0.452251881f, -0.219458297f, -0.975234509f}));

    // A second platform with the same seed must give the same integers, so the sequence can't
    // depend on what p has already drawn.
    HeadlessPlatform q;
    q.seedRandom(42);
    for (int expected : ints) EXPECT_EQ(q.randomInt(0, 100), expected);
}

// The upper bound is excluded, so 7..8 can only give 7. From INT_MIN to INT_MAX the width is 2^32
// - 1, which overflows an int if hi - lo is computed as one.
TEST(HeadlessPlatform, RandomIntStaysInItsRange) {
    HeadlessPlatform p;
    struct Case {
        int lo, hi;
    };
    for (Case c : {Case{0, 3}, Case{-5, 5}, Case{7, 8}, Case{INT_MIN, INT_MAX}, Case{INT_MAX - 1, INT_MAX}}) {
        SCOPED_TRACE(std::to_string(c.lo) + ".." + std::to_string(c.hi));
        for (int i = 0; i < 2000; ++i) {
            int v = p.randomInt(c.lo, c.hi);
            ASSERT_GE(v, c.lo);
            ASSERT_LT(v, c.hi);
        }
    }
    // An empty or reversed range gives the lower argument back.
    EXPECT_EQ(p.randomInt(5, 5), 5);
    EXPECT_EQ(p.randomInt(5, 2), 5);
}

TEST(HeadlessPlatform, RandomIntReachesEveryValueEvenly) {
    HeadlessPlatform p;
    p.seedRandom(7);
    int counts[3] = {0, 0, 0};
    for (int i = 0; i < 3000; ++i) ++counts[p.randomInt(0, 3)];
    // 1000 of each value are expected. The spread is about 26, so a margin of 150 is wide, and the
    // fixed seed makes the counts repeat.
    for (int c : counts) {
        EXPECT_GT(c, 850);
        EXPECT_LT(c, 1150);
    }
}

TEST(HeadlessPlatform, RandomFloatIncludesBothEnds) {
    HeadlessPlatform p;
    // Started at the wrong ends so that the draws pull them apart: lo falls towards 0 and hi rises
    // towards 1.
    float lo = 1.0f, hi = 0.0f;
    for (int i = 0; i < 20000; ++i) {
        float v = p.randomFloat(2.0f, 3.0f);
        ASSERT_GE(v, 2.0f);
        ASSERT_LE(v, 3.0f);
        lo = std::min(lo, v - 2.0f);
        hi = std::max(hi, v - 2.0f);
    }
    // About 20 of the 20000 draws fall in each thousandth of the range, so both ends should be
    // reached this closely.
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.999f);
    EXPECT_EQ(p.randomFloat(4.0f, 4.0f), 4.0f);
    // Reversed bounds still give a value between the two, unlike randomInt, which returns its
    // first argument.
    float swapped = p.randomFloat(3.0f, 2.0f);
    EXPECT_GE(swapped, 2.0f);
    EXPECT_LE(swapped, 3.0f);
}

TEST(HeadlessPlatform, ReachabilityIsInjected) {
    HeadlessPlatform p;
    EXPECT_EQ(p.internetReachability(), Reachability::ViaLocalAreaNetwork);
    p.setReachability(Reachability::NotReachable);
    EXPECT_EQ(p.internetReachability(), Reachability::NotReachable);
}

TEST(HeadlessPlatform, OpenUrlRecordsAcceptedAndRefusedAddresses) {
    HeadlessPlatform p;
    LogCapture log;
    EXPECT_EQ(p.lastOpenedUrl(), "");
    EXPECT_TRUE(p.openUrl("https://example.com/privacy"));
    EXPECT_FALSE(p.openUrl("file:///etc/passwd"));
    EXPECT_FALSE(p.openUrl("https://example.com/a b"));
    EXPECT_EQ(p.lastOpenedUrl(), "https://example.com/privacy");
    EXPECT_EQ(p.openedUrls(), (std::vector<std::string>{"https://example.com/privacy"}));
    EXPECT_EQ(p.refusedUrls(), (std::vector<std::string>{"file:///etc/passwd", "https://example.com/a b"}));
    // One line for each refusal; the accepted address logs nothing.
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_TRUE(log.contains("file:///etc/passwd"));
}

} // namespace
} // namespace siren
