// The placement facade: the one-time start and the quit hook.
#include "WrapperFixture.h"

#include "game/ads/BrindleAdHandler.h"
#include "game/core/GameConstants.h"

namespace siren::test {
namespace {

using Facade = WrapperFixture;

// The wrapper is added first because a start without one has no effect. The second call passes a
// different argument, yet it must add neither another "Ad SDK initialized" line nor another
// SessionStart event.
TEST_F(Facade, OnlyTheFirstStartOfAProcessStartsAdsAndAnalytics) {
    newWorld();
    addWrapper();
    BrindleAdHandler::initializeSDK(false);
    BrindleAdHandler::initializeSDK(true);
    // The house network answers after 1 s, so two seconds are enough for the start to finish.
    seconds(2);
    EXPECT_TRUE(GameConstants::firstTimeAdCheck);
    EXPECT_TRUE(net().isInitialized());
    EXPECT_EQ(log.count("Ad SDK initialized"), 1);
    int starts = 0;
    for (const AnalyticsEvent& e : ads->analytics().events()) starts += e.kind == AnalyticsKind::SessionStart;
    EXPECT_EQ(starts, 1);
}

// A call without a wrapper must leave firstTimeAdCheck false. If it used up the one-time start,
// the later call would do nothing and ads would stay off.
TEST_F(Facade, AStartBeforeTheWrapperExistsLeavesTheNextAnswerToStartAds) {
    newWorld();
    BrindleAdHandler::initializeSDK(true);
    EXPECT_FALSE(GameConstants::firstTimeAdCheck);
    addWrapper();
    BrindleAdHandler::initializeSDK(true);
    seconds(2);
    EXPECT_TRUE(net().isInitialized());
}

TEST_F(Facade, RequestsWithoutAWrapperAreIgnored) {
    newWorld();
    BrindleAdHandler::showBanner();
    BrindleAdHandler::showMREC();
    BrindleAdHandler::showPauseMenuInterstitial();
    BrindleAdHandler::loadRewaredVideo();
    BrindleAdHandler::showRewardedVideo();
    frames(2);
    EXPECT_FALSE(BrindleAdHandler::isTesselRewardedAvailable());
    // A request that paused the world with no ad to close would leave the game frozen.
    EXPECT_EQ(world->timeScale(), 1.0f);
}

// The Ready check rules out an empty slot as the reason for the no.
TEST_F(Facade, RewardedAvailabilityIsAlwaysNo) {
    started();
    ASSERT_EQ(net().state(FullScreenFormat::Rewarded), FullScreenState::Ready);
    EXPECT_FALSE(BrindleAdHandler::isTesselRewardedAvailable());
}

TEST_F(Facade, QuitReportsTheActiveScene) {
    newWorld();
    ASSERT_TRUE(world->loadSceneNow("ModeSelection")) << world->lastLoadError();
    BrindleAdHandler::RunOnStart();
    platform.notifyQuitting();
    std::vector<std::string> ids;
    for (const AnalyticsEvent& e : ads->analytics().events())
        if (e.kind == AnalyticsKind::Custom) ids.push_back(e.id);
    ASSERT_EQ(ids.size(), 1u);
    // The three parts are joined with colons, and the first part already ends in a colon and a
    // space, hence ": :".
    EXPECT_EQ(ids[0], "GameExitted: :ModeSelection:1");
}

} // namespace
} // namespace siren::test
