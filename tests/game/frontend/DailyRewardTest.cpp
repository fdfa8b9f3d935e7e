// The daily reward over days: the stored date form, the cycle, and the recovery rules.
#include "FrontendFixture.h"

#include "engine/core/Log.h"
#include "engine/platform/TimeZone.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/core/DailyReward.h"
#include "game/core/DateMaster.h"

namespace siren::test {
namespace {

using namespace std::chrono;

TEST(StoredDate, IsLocalFlaggedUtcTicks) {
    // 2026-12-23T09:00:00Z
    auto t = system_clock::time_point(seconds(1798016400));
    std::string s = daily::encode(t);
    // The flag sits in the top bit, which is the sign bit of a signed 64-bit number, so the
    // decimal text starts with a minus.
    ASSERT_EQ(s[0], '-');
    int64_t v = std::stoll(s);
    uint64_t bits = uint64_t(v);
    EXPECT_EQ(bits >> 63, 1u);
    EXPECT_EQ((bits >> 62) & 1, 0u);
    // The low 62 bits hold the ticks, 10,000,000 to the second, shifted from the Unix epoch by
    // kUnixEpochTicks.
    EXPECT_EQ(int64_t(bits & ((uint64_t(1) << 62) - 1)), 1798016400LL * 10'000'000 + daily::kUnixEpochTicks);
    EXPECT_EQ(daily::decode(s), t);
    EXPECT_FALSE(daily::decode("yesterday"));
    EXPECT_FALSE(daily::decode(""));
    EXPECT_FALSE(daily::decode("12 34"));
}

// Stored dates the clock cannot hold (year 1, year 9000) read as unreadable, never as a wrapped date.
TEST(StoredDate, DatesOutsideTheClocksYearsAreUnreadable) {
    // Builds the stored form straight from ticks, because encode takes a time_point and that
    // cannot express the years tested here.
    auto stored = [](int64_t ticks) { return std::to_string(int64_t(uint64_t(ticks) | (uint64_t(1) << 63))); };
    const int64_t ticksPerYear = daily::kTicksPerDay * 365;
    EXPECT_FALSE(daily::decode("0"));
    EXPECT_FALSE(daily::decode(stored(0)));
    // Years of 365 days drift a little early: 1600 of them end around 1599 and 2200 around 2199. A
    // clock counting 64-bit nanoseconds from 1970 reaches only from about 1677 to 2262.
    EXPECT_FALSE(daily::decode(stored(ticksPerYear * 1600)));
    EXPECT_FALSE(daily::decode(stored(ticksPerYear * 9000)));
    EXPECT_TRUE(daily::decode(stored(ticksPerYear * 2000)));
    EXPECT_TRUE(daily::decode(stored(ticksPerYear * 2200)));
}

// Pins the time zone to UTC and the clock to t0, so time passes in these tests only through
// platform.advance.
struct Daily : FrontendFixture {
    system_clock::time_point t0 = system_clock::time_point(seconds(1798016400));
    void SetUp() override {
        FrontendFixture::SetUp();
        platform.setTimeZone(TimeZone::fixed(0));
        platform.setNow(t0);
    }
    // One visit of the menu: load it, optionally claim, then leave it.
    bool visit(bool claim) {
        // The ASSERT macros return void and would not compile in a function returning bool, so a
        // failed load is recorded and the visit goes on.
        EXPECT_TRUE(world->loadSceneNow("MainMenu")) << world->lastLoadError();
        frames(2);
        bool shown = active("Canvas/DailyRewardPanel");
        if (shown && claim) obj("Canvas/DailyRewardPanel/ClaimButton")->getComponent<Button>()->click();
        // Leaving the menu is part of the visit: it clears isDailyRewardGiven after a claim, as
        // the first-launch test checks.
        world->loadSceneNow("ModeSelection");
        return shown;
    }
    // Needs MainMenu to be the loaded scene, so tests that call it load the menu themselves
    // instead of using visit, which leaves it again.
    int offered() { return obj("MenuManager")->getComponent<DateMaster>()->activeRewardDay; }
};

TEST_F(Daily, FirstLaunchOffersDayOneAndTheFirstClaimKeepsTheWaitingPeriod) {
    ASSERT_TRUE(world->loadSceneNow("MainMenu"));
    frames(2);
    EXPECT_TRUE(active("Canvas/DailyRewardPanel"));
    EXPECT_EQ(offered(), 1);
    EXPECT_FALSE(active("Canvas/DailyRewardPanel/Tiles/Day1/Border"));
    std::string saved = prefs->getString("savedTime");
    EXPECT_EQ(daily::decode(saved), t0);
    obj("Canvas/DailyRewardPanel/ClaimButton")->getComponent<Button>()->click();
    EXPECT_EQ(prefs->getInt("currency", 0), 400);
    // Holds the next day to offer, not the day just claimed.
    EXPECT_EQ(prefs->getInt("lastDailyReward", 0), 2);
    EXPECT_EQ(prefs->getInt("isDailyRewardGiven", 0), 1);
    world->loadSceneNow("ModeSelection");
    // The fallbacks here and on the next check are the opposite of the expected values, so a
    // missing key fails as well.
    EXPECT_EQ(prefs->getInt("firstTimeDailyReward", 0), 1);
    EXPECT_EQ(prefs->getInt("isDailyRewardGiven", 1), 0);
    // The wait for day two runs from the first launch, so neither claiming nor leaving the menu
    // may move the saved date.
    EXPECT_EQ(prefs->getString("savedTime"), saved);
}

TEST_F(Daily, EightDaysWithASkippedDayAndASecondClaimTheSameDay) {
    EXPECT_TRUE(visit(true));                     // day 1, 400
    platform.advance(hours(23) + minutes(59));
    EXPECT_FALSE(visit(true));                    // not yet
    // Completes exactly 24 hours since the saved date, which is already enough.
    platform.advance(minutes(1));
    EXPECT_TRUE(visit(true));                     // day 2, 800
    EXPECT_FALSE(visit(true));                    // a second claim the same day: nothing
    platform.advance(hours(24 * 3));              // days skipped: the next tile in order
    EXPECT_TRUE(visit(true));                     // day 3: vehicle 2
    EXPECT_EQ(prefs->getInt("car1", 0), 1);
    // Day 3 gives a vehicle and no money, so the sum stays at 400 + 800.
    EXPECT_EQ(prefs->getInt("currency", 0), 1200);
    for (int day = 4; day <= 7; ++day) {
        platform.advance(hours(24));
        EXPECT_TRUE(visit(true)) << day;
    }
    EXPECT_EQ(prefs->getInt("car2", 0), 1);
    // The four claims of the loop add 4800 in all, which brings the total to 6000.
    EXPECT_EQ(prefs->getInt("currency", 0), 1200 + 1200 + 1600 + 2000);
    EXPECT_EQ(prefs->getInt("lastDailyReward", 0), 1); // seven tiles: back to day 1
    platform.advance(hours(24));
    ASSERT_TRUE(world->loadSceneNow("MainMenu"));
    frames(2);
    EXPECT_EQ(offered(), 1);
}

TEST_F(Daily, TheRewardWaitsUntilThePrivacyPanelIsAnswered) {
    prefs->deleteKey("privacy"); // first launch: the privacy panel is up
    GameConstants::policyPanelOn = false;
    ASSERT_TRUE(world->loadSceneNow("MainMenu"));
    frames(2);
    EXPECT_FALSE(active("Canvas/DailyRewardPanel"));
    // The reward is held back while this flag is false. Setting it is enough to show the panel on
    // the next frame, without reloading the scene.
    GameConstants::policyPanelOn = true;
    frames(1);
    EXPECT_TRUE(active("Canvas/DailyRewardPanel"));
}

TEST_F(Daily, EarlierTilesAreGreyedOut) {
    // Marks a returning player, for whom the saved date decides whether a reward is due; 25 hours
    // is past the wait.
    prefs->setInt("firstTimeDailyReward", 1);
    prefs->setInt("lastDailyReward", 4);
    prefs->setString("savedTime", daily::encode(t0 - hours(25)));
    ASSERT_TRUE(world->loadSceneNow("MainMenu"));
    frames(2);
    ASSERT_TRUE(active("Canvas/DailyRewardPanel"));
    for (int d = 1; d <= 7; ++d) {
        std::string path = "Canvas/DailyRewardPanel/Tiles/Day" + std::to_string(d);
        Color c = obj(path.c_str())->getComponent<Image>()->color;
        // Compares two truths, so it fails both when a tile of days 1 to 3 is not grey and when
        // one of days 4 to 7 is.
        EXPECT_EQ(c == (Color{0.5f, 0.5f, 0.5f, 1}), d < 4) << d;
    }
}

// One damaged set of preferences and what the menu should make of it; offeredDay is only compared
// when panel is true.
struct Recovery {
    const char* name;
    const char* savedTime;  // null: leave as the fixture sets it
    int lastDailyReward;
    bool panel;
    int offeredDay;
};

// Daily already brings in the test base class, so only the parameter interface is added;
// TestWithParam would bring in a second one.
class DailyRecovery : public Daily, public ::testing::WithParamInterface<Recovery> {};

TEST_P(DailyRecovery, BadStoredValuesNeverCrash) {
    const Recovery& r = GetParam();
    prefs->setInt("firstTimeDailyReward", 1);
    // A null savedTime becomes a date 30 hours old, past the 24-hour wait, so the outcome depends
    // on the day number alone.
    prefs->setString("savedTime", r.savedTime ? r.savedTime : daily::encode(t0 - hours(30)));
    prefs->setInt("lastDailyReward", r.lastDailyReward);
    LogCapture log;
    ASSERT_TRUE(world->loadSceneNow("MainMenu"));
    frames(2);
    EXPECT_EQ(active("Canvas/DailyRewardPanel"), r.panel);
    if (r.panel) {
        EXPECT_EQ(offered(), r.offeredDay);
    }
    // Whatever was stored, it is now a readable stored date again.
    EXPECT_TRUE(daily::decode(prefs->getString("savedTime")));
}

// An unreadable date shows no panel, while a day outside 1 to 7 falls back to 1. It is not wrapped
// round: 12 gives day 1, not 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, DailyRecovery,
    ::testing::Values(Recovery{"UnreadableDateStartsTheWait", "not a date", 2, false, 0},
                      Recovery{"DateInTheYearOneStartsTheWait", "0", 2, false, 0},
                      Recovery{"DayBeyondTheCycleIsDayOne", nullptr, 12, true, 1},
                      Recovery{"DayZeroIsDayOne", nullptr, 0, true, 1},
                      Recovery{"NegativeDayIsDayOne", nullptr, -3, true, 1}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(Daily, ClockSetBackRestartsTheWaitFromNow) {
    prefs->setInt("firstTimeDailyReward", 1);
    // A date a year ahead would keep the reward away for over a year if it were kept, so the menu
    // replaces it with the current time.
    prefs->setString("savedTime", daily::encode(t0 + hours(24 * 365)));
    EXPECT_FALSE(visit(true));
    EXPECT_EQ(daily::decode(prefs->getString("savedTime")), t0);
    platform.advance(hours(24));
    EXPECT_TRUE(visit(true));
}

TEST_F(Daily, ADaylightSavingChangeDoesNotShortenTheDay) {
    // Clocks go forward one hour 12 h after the first start: 23 wall-clock hours later is not a day.
    platform.setTimeZone(TimeZone::withChanges(0, {{t0 + hours(12), 3600}}));
    EXPECT_TRUE(visit(true));
    // The local clock now reads 24 h 30 min later, but only 23 h 30 min have passed; a comparison
    // of local times would show the panel too soon.
    platform.advance(hours(23) + minutes(30));
    EXPECT_FALSE(visit(true));
    platform.advance(minutes(30));
    EXPECT_TRUE(visit(true));
}

} // namespace
} // namespace siren::test
