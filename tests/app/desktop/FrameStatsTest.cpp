/*
 * Checks the frame time summary on known values, then that screenshot names and PNG writing work
 * together on disk: a name counts as taken only once a file has been written there.
 */
#include <gtest/gtest.h>

#include "app/desktop/FrameStats.h"
#include "app/render/Screenshot.h"

namespace siren::test {
namespace {

TEST(FrameStats, PercentilesByNearestRankAndAverageRate) {
    std::vector<double> ms;
    for (int i = 1; i <= 100; ++i) ms.push_back(double(i)); // shuffled order must not matter
    std::swap(ms[0], ms[99]);
    FrameStats s = computeFrameStats(ms);
    EXPECT_EQ(s.frames, 100);
    // With an even count the median is the mean of the middle two, (50 + 51) / 2, while p95 is
    // simply the 95th of the 100 sorted values.
    EXPECT_DOUBLE_EQ(s.medianMs, 50.5);
    EXPECT_DOUBLE_EQ(s.p95Ms, 95);
    EXPECT_DOUBLE_EQ(s.p99Ms, 99);
    // The rate comes from the mean frame time, 5050 / 100 = 50.5 ms.
    EXPECT_NEAR(s.averageFps, 1000.0 / 50.5, 1e-9);
    FrameStats one = computeFrameStats({8});
    EXPECT_DOUBLE_EQ(one.p99Ms, 8);
    EXPECT_EQ(computeFrameStats({}).frames, 0);
}

TEST(Screenshot, NamesNeverOverwriteAnEarlierShot) {
    auto dir = std::filesystem::temp_directory_path() / ("siren-shot-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    auto first = screenshotPath(dir, 2026, 3, 4, 5, 6, 7);
    EXPECT_EQ(first, dir / "screenshots" / "siren-city-20260304-050607.png");
    std::string error;
    std::vector<uint8_t> px(4 * 4, 255);
    ASSERT_TRUE(writePng(first, 2, 2, px, error)) << error;
    // The same second again, with the first file now present, so the name gains "-2".
    auto second = screenshotPath(dir, 2026, 3, 4, 5, 6, 7);
    EXPECT_EQ(second.filename(), "siren-city-20260304-050607-2.png");
    EXPECT_FALSE(writePng(dir / "x.png", 0, 0, px, error));
    EXPECT_FALSE(writePng("/proc/nope/x.png", 2, 2, px, error));
    EXPECT_NE(error.find("/proc/nope"), std::string::npos);
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace siren::test
