// The texts of the game's analytics reports.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/analytics/Analytics.h"
#include "game/core/GameConstants.h"
#include "packages/analyticsdk/JsonLinesAnalytics.h"

namespace siren::test {
namespace {

// Analytics and GameConstants keep global state, so both are set before each test and put back
// after it. The service records in memory, and lines() turns its events into text that a test can
// compare whole.
struct Reports : ::testing::Test {
    std::unique_ptr<JsonLinesAnalytics> service;
    void SetUp() override {
        GameConstants::resetToInitial();
        service = std::make_unique<JsonLinesAnalytics>(JsonLinesAnalyticsOptions{});  // memory only
        Analytics::setService(service.get());
    }
    void TearDown() override {
        // Detaches the service before the fixture destroys it; otherwise Analytics would keep a
        // dangling pointer into the next test.
        Analytics::setService(nullptr);
        GameConstants::resetToInitial();
    }
    // Each event as one line: "progression start GamePlay Level 3", "custom PoliceMode:LevelStart:3".
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const AnalyticsEvent& e : service->events()) {
            switch (e.kind) {
                case AnalyticsKind::Custom: out.push_back("custom " + e.id); break;
                case AnalyticsKind::Progression:
                    out.push_back(std::string("progression ") + progressionStatusName(e.status) + " " + e.progression1 +
                                  " " + e.progression2 + " " + std::to_string(e.score));
                    break;
                case AnalyticsKind::Ad:
                    out.push_back(std::string("ad ") + adActionName(e.action) + " " + adTypeName(e.adType) + " " +
                                  e.networkName + " " + e.placement);
                    break;
                // Other kinds appear by name only, so an unexpected event still makes the
                // comparison fail.
                default: out.push_back(analyticsKindName(e.kind)); break;
            }
        }
        return out;
    }
};

using Lines = std::vector<std::string>;

// Mode 2 gives the label PoliceMode. The progression event carries the level in its score, the
// custom event carries it as the last part of its id, and the progression is sent first.
TEST_F(Reports, LevelEventsCarryTheModeLabelAndTheLevel) {
    GameConstants::activeMode = 2;
    Analytics::LogLevelStart(3);
    EXPECT_EQ(lines(), (Lines{"progression start GamePlay Level 3", "custom PoliceMode:LevelStart:3"}));
}

TEST_F(Reports, ACompletionOfTheLastLevelReportsItsOwnNumber) {
    // The controller passes activeLevel - 1: level 8 was completed, activeLevel is already 9.
    GameConstants::activeMode = 1;
    GameConstants::activeLevel = 9;
    Analytics::LogLevelComplete(GameConstants::activeLevel - 1);
    EXPECT_EQ(lines(), (Lines{"progression complete GamePlay Level 8", "custom PrisonerMode:LevelComplete:8"}));
}

// Mode 3 has no label, so there is no custom id to build. The progression does not name the mode
// and is still sent.
TEST_F(Reports, AnUnknownModeSendsOnlyTheProgression) {
    GameConstants::activeMode = 3;
    Analytics::LogLevelFail(4);
    EXPECT_EQ(lines(), (Lines{"progression fail GamePlay Level 4"}));
}

// LogEvent joins category, name and value with colons, and the value 5 is written without a
// decimal point. The two rewarded reports become ad events whose second argument ends up as the
// placement text.
TEST_F(Reports, RewardAndExitReports) {
    Analytics::LogEvent("RewardedVideo", "Prisoner:doubleReward", 5);
    Analytics::rewardGivenToUser("GamePlay", 1);
    Analytics::rewardedVideoFailed("GamePlay", 2);
    Analytics::LogEvent("GameExitted: ", "MainMenu", 1);
    Analytics::LogScreen("MainMenu");
    EXPECT_EQ(lines(), (Lines{"custom RewardedVideo:Prisoner:doubleReward:5",
                              "ad rewardReceived rewardedVideo GamePlay 1",
                              "ad failedToShow rewardedVideo GamePlay 2",
                              "custom GameExitted: :MainMenu:1",
                              "custom screenName:MainMenu"}));
}

TEST_F(Reports, WithoutAServiceReportsAreDropped) {
    // Only the link is cut. The service object stays alive, so its empty event list can prove that
    // nothing was sent.
    Analytics::setService(nullptr);
    Analytics::LogLevelStart(1);
    Analytics::initialize(true);
    Analytics::GameOver();
    EXPECT_TRUE(service->events().empty());
}

// Whole numbers keep all their digits, so 12345678 is not rounded to seven. Fractions get seven
// significant digits, 2.3456789 giving 2.345679, and small ones use an exponent. Negative zero
// must lose its sign.
TEST(ValueText, WholeNumbersWithoutAPointOthersWithSevenDigits) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {3.0f, "3"},          {2.5f, "2.5"},          {2.3456789f, "2.345679"}, {0.0f, "0"},
        {-0.0f, "0"},         {-4.0f, "-4"},          {0.1f, "0.1"},            {100.0f, "100"},
        {12345678.0f, "12345678"}, {16777216.0f, "16777216"}, {1.5e-5f, "1.5e-05"},
    };
    for (const Case& c : cases) EXPECT_EQ(Analytics::valueText(c.value), c.text) << c.value;
}

// The limits are tried from the highest down and a value equal to a limit does not pass it: 5.0 is
// not above five but is above four, so it lands in GreaterThanFour, while 5.01 reaches
// GreaterThanFive. Zero and negative times pass no limit and give null.
TEST(MinutesPlayed, TheFirstStrictComparisonThatHoldsChoosesTheBucket) {
    struct Case {
        float minutes;
        const char* bucket;  // null: no report
    };
    const Case cases[] = {
        {0.0f, nullptr},
        {-1.0f, nullptr},
        {0.01f, "MinutesPlayed:GreaterThanZero"},
        {1.0f, "MinutesPlayed:GreaterThanZero"},
        {2.5f, "MinutesPlayed:GreaterThanTwo"},
        {4.0f, "MinutesPlayed:GreaterThanThree"},
        {5.0f, "MinutesPlayed:GreaterThanFour"},
        {5.01f, "MinutesPlayed:GreaterThanFive"},
        {90.0f, "MinutesPlayed:GreaterThanFive"},
    };
    for (const Case& c : cases) {
        const char* got = Analytics::minutesPlayedBucket(c.minutes);
        if (!c.bucket) {
            EXPECT_EQ(got, nullptr) << c.minutes;
        } else {
            ASSERT_NE(got, nullptr) << c.minutes;
            // Compares the characters; a plain equality check would compare the two pointers.
            EXPECT_STREQ(got, c.bucket) << c.minutes;
        }
    }
}

} // namespace
} // namespace siren::test
