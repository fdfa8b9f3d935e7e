/*
 * Checks the desktop platform against the real machine: clock, repeatable random numbers, network,
 * refused addresses and stored window requests. Each test builds its own platform, so no seed or
 * setting carries over.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "app/platform/DesktopPlatform.h"
#include "engine/core/Log.h"

namespace siren::test {
namespace {

TEST(DesktopPlatform, RealClockSeededRandomAndReachable) {
    DesktopPlatform p;
    auto diff = p.now() - std::chrono::system_clock::now();
    // The two clocks are read one after the other in no fixed order, so the difference can have
    // either sign.
    EXPECT_LT(std::chrono::abs(diff), std::chrono::seconds(1));
    p.seedRandom(42);
    std::vector<int> a, b;
    for (int i = 0; i < 20; ++i) a.push_back(p.randomInt(0, 1000));
    // Seeding again restarts the sequence; without it, b would hold draws 21 to 40.
    p.seedRandom(42);
    for (int i = 0; i < 20; ++i) b.push_back(p.randomInt(0, 1000));
    EXPECT_EQ(a, b);
    EXPECT_NE(p.internetReachability(), Reachability::NotReachable);
}

TEST(DesktopPlatform, OnlyWebAddressesAreOpened) {
    DesktopPlatform p;
    LogCapture log;
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "https://x.test/a b", "--help", ""})
        EXPECT_FALSE(p.openUrl(bad)) << bad;
}

TEST(DesktopPlatform, FrameRateAndOrientationRequestsAreKeptForTheWindow) {
    DesktopPlatform p;
    p.setTargetFrameRate(60);
    p.setScreenOrientation(ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(p.targetFrameRate(), 60);
    EXPECT_EQ(p.screenOrientation(), ScreenOrientation::LandscapeLeft);
    // A negative rate reads back as 0, not as -1 or the earlier 60.
    p.setTargetFrameRate(-1);
    EXPECT_EQ(p.targetFrameRate(), 0);
}

} // namespace
} // namespace siren::test
