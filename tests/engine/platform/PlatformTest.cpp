/*
 * Tests the behaviour of Platform through a HeadlessPlatform: conversion between instants and
 * local time, quitting listeners, startup hooks and display settings. The time tests inject a zone
 * with known changes, then compare toLocal, fromLocal or utcOffsetAt with instants built by utc().
 * Startup hooks and the TZ variable are shared by the whole process, so the tests that touch them
 * clean up after themselves.
 */
#include "engine/platform/HeadlessPlatform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <vector>

#include "tests/engine/platform/EnvGuard.h"

namespace siren {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

Platform::TimePoint utc(year_month_day d, int h, int m, int s, int ms = 0) {
    return sys_days{d} + hours(h) + minutes(m) + seconds(s) + milliseconds(ms);
}

// Central Europe in 2026: +1 h, +2 h from 29 March 01:00 UTC, +1 h again from 25 October 01:00 UTC.
TimeZone centralEurope2026() {
    // The first argument is the offset before any change. October is listed ahead of March, so the
    // tests pass only if withChanges copes with changes that aren't in time order.
    return TimeZone::withChanges(3600, {{utc(2026y / 10 / 25, 1, 0, 0), 3600}, {utc(2026y / 3 / 29, 1, 0, 0), 7200}});
}

struct LocalCase {
    const char* name;
    Platform::TimePoint at;
    LocalDateTime expected;
};

// A new offset holds from the very instant of its change. In spring 00:59:59 UTC reads 01:59:59
// and one second later the clock shows 03:00:00; in autumn 01:00 UTC reads 02:00 at +1 h again.
TEST(Platform, ToLocalFollowsTheOffsetInForce) {
    HeadlessPlatform p;
    p.setTimeZone(centralEurope2026());
    const std::vector<LocalCase> cases = {
        {"winter", utc(2026y / 1 / 15, 12, 0, 0), {2026, 1, 15, 13, 0, 0, 0, 3600}},
        {"last second before spring change", utc(2026y / 3 / 29, 0, 59, 59), {2026, 3, 29, 1, 59, 59, 0, 3600}},
        {"spring change", utc(2026y / 3 / 29, 1, 0, 0), {2026, 3, 29, 3, 0, 0, 0, 7200}},
        {"summer, crossing midnight", utc(2026y / 7 / 31, 23, 30, 0, 250), {2026, 8, 1, 1, 30, 0, 250, 7200}},
        {"autumn change", utc(2026y / 10 / 25, 1, 0, 0), {2026, 10, 25, 2, 0, 0, 0, 3600}},
        {"new year's eve", utc(2026y / 12 / 31, 23, 0, 0), {2027, 1, 1, 0, 0, 0, 0, 3600}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LocalDateTime l = p.toLocal(c.at);
        EXPECT_EQ(std::vector<int>({l.year, l.month, l.day, l.hour, l.minute, l.second, l.millisecond, l.utcOffsetSeconds}),
                  std::vector<int>({c.expected.year, c.expected.month, c.expected.day, c.expected.hour,
                                    c.expected.minute, c.expected.second, c.expected.millisecond,
                                    c.expected.utcOffsetSeconds}));
    }
}

// Half a second before the epoch is 23:59:59 plus 500 ms. Rounding towards zero would give second
// 0 of 1970 and a millisecond of -500.
TEST(Platform, ToLocalBeforeTheEpochRoundsDown) {
    HeadlessPlatform p;
    p.setTimeZone(TimeZone::fixed(0));
    LocalDateTime l = p.toLocal(Platform::TimePoint{} - 500ms);
    EXPECT_EQ(std::vector<int>({l.year, l.month, l.day, l.hour, l.minute, l.second, l.millisecond}),
              std::vector<int>({1969, 12, 31, 23, 59, 59, 500}));
}

TEST(Platform, FromLocalAcrossDaylightSavingChanges) {
    HeadlessPlatform p;
    p.setTimeZone(centralEurope2026());
    struct Case {
        const char* name;
        // wall is a local clock reading held in a time point, although utc() builds it; only
        // expected is a true instant. Noon in July at +2 h is therefore 10:00 UTC.
        Platform::TimePoint wall, expected;
    };
    // In the repeated hour 02:30 is both 00:30 UTC at +2 h and 01:30 UTC at +1 h, and the earlier
    // instant is expected.
    const std::vector<Case> cases = {
        {"summer", utc(2026y / 7 / 1, 12, 0, 0), utc(2026y / 7 / 1, 10, 0, 0)},
        {"winter", utc(2026y / 12 / 24, 9, 0, 0), utc(2026y / 12 / 24, 8, 0, 0)},
        // 02:30 does not exist on 29 March: read as winter time, which is 03:30 summer time.
        {"skipped hour", utc(2026y / 3 / 29, 2, 30, 0), utc(2026y / 3 / 29, 1, 30, 0)},
        // 02:30 happens twice on 25 October: the first one.
        {"repeated hour", utc(2026y / 10 / 25, 2, 30, 0), utc(2026y / 10 / 25, 0, 30, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(p.fromLocal(c.wall), c.expected);
    }
}

TEST(Platform, ProcessZoneFollowsTheCLibrary) {
    {
        // Saves TZ before it is replaced. The inner block ends the guard's life ahead of the
        // tzset() call below, which would otherwise read the test's zone again. In a TZ string the
        // sign counts westwards, so CET-1 is one hour ahead of UTC.
        test::EnvGuard tz({"TZ"});
        ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        HeadlessPlatform p;
        p.setTimeZone(TimeZone::processLocal());
        EXPECT_EQ(p.utcOffsetAt(utc(2026y / 1 / 15, 12, 0, 0)), 3600);
        EXPECT_EQ(p.utcOffsetAt(utc(2026y / 7 / 15, 12, 0, 0)), 7200);
        EXPECT_EQ(p.utcOffsetAt(utc(2026y / 3 / 29, 0, 59, 59)), 3600);
        EXPECT_EQ(p.utcOffsetAt(utc(2026y / 3 / 29, 1, 0, 0)), 7200);
    }
    ::tzset(); // the C library reads the restored zone again
}

TEST(Platform, QuittingListenersRunOnceInOrder) {
    HeadlessPlatform p;
    std::vector<int> calls;
    p.addQuittingListener([&] { calls.push_back(1); });
    // Adds a listener while the listeners are being run, so notifyQuitting must cope with the list
    // growing under it. The late one must not run in the second call either.
    p.addQuittingListener([&] {
        calls.push_back(2);
        p.addQuittingListener([&] { calls.push_back(99); }); // too late to run
    });
    EXPECT_FALSE(p.quitRequested());
    p.requestQuit();
    EXPECT_TRUE(p.quitRequested());
    EXPECT_TRUE(calls.empty()); // requesting only raises the flag
    p.notifyQuitting();
    p.notifyQuitting();
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
}

TEST(Platform, StartupHooksRunOncePerPlatform) {
    // Hooks are static and shared by all platforms, so any left by another test would run here
    // too.
    Platform::clearStartupHooks();
    int runs = 0;
    Platform::addStartupHook([&] { ++runs; });
    Platform::addStartupHook([&] { runs += 10; });
    HeadlessPlatform p;
    p.runStartupHooks();
    p.runStartupHooks();
    // 1 + 10, each hook once; a second run of both would give 22.
    EXPECT_EQ(runs, 11);
    // The hooks hold a reference to runs, so they must be gone before it goes out of scope, or a
    // later platform would write through a dead reference.
    Platform::clearStartupHooks();
}

TEST(Platform, OrientationAndFrameRate) {
    HeadlessPlatform p;
    EXPECT_EQ(p.screenOrientation(), ScreenOrientation::Unknown);
    EXPECT_EQ(p.targetFrameRate(), 0);
    p.setScreenOrientation(ScreenOrientation::LandscapeLeft);
    p.setTargetFrameRate(60);
    EXPECT_EQ(p.screenOrientation(), ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(p.targetFrameRate(), 60);
    // A negative rate is stored as 0, the same value a new platform starts with.
    p.setTargetFrameRate(-1);
    EXPECT_EQ(p.targetFrameRate(), 0);
}

} // namespace
} // namespace siren
