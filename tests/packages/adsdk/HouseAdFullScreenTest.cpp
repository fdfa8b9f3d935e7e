// Showing interstitials and rewarded formats: readiness, the overlay, rewards and caps.
#include <gtest/gtest.h>

#include "AdFixture.h"

namespace siren::testing {
namespace {

constexpr auto kRewardedInter = FullScreenFormat::RewardedInterstitial;

// Shared starting point for the show tests: with the clock left at t = 2, a show made straight
// after loaded() starts at 2, and the times in the tests build on that.
class HouseAdShow : public AdFixture {
protected:
    // Network up at t = 1, one ad of the format loaded at t = 2.
    void loaded(FullScreenFormat f, HouseAdConfig cfg = quietHouseAds()) {
        build(std::move(cfg));
        startNetwork();
        net->load(f, kUnit);
        at(2.0);
        ASSERT_TRUE(net->isReady(f, kUnit));
        // Drops the "loaded" line, so a test's first take() begins with its own actions.
        log.clear();
    }
};

// The refusal is queued, not reported from inside show(): the log stays empty until the next pump,
// even though that pump repeats the time t = 1.
TEST_F(HouseAdShow, ShowWhenNotReadyReportsDisplayFailedLater) {
    build();
    startNetwork();
    net->show(kInter, kUnit);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(net->currentOverlay());
    at(1.0);
    EXPECT_EQ(take(), Log_{"interstitial displayFailed AdNotReady"});
}

// State changes at once, events follow with the next pump. The ad is gone as soon as the show
// begins, so after closing, a second show without a new load is refused.
TEST_F(HouseAdShow, AShowSpendsTheLoadedAd) {
    loaded(kInter);
    EXPECT_EQ(net->state(kInter), FullScreenState::Ready);
    net->show(kInter, kUnit);
    EXPECT_FALSE(net->isReady(kInter, kUnit));
    EXPECT_EQ(net->state(kInter), FullScreenState::Showing);
    at(2.0);
    EXPECT_EQ(take(), Log_{"interstitial displayed"});
    ASSERT_TRUE(net->closeOverlay());
    EXPECT_EQ(net->state(kInter), FullScreenState::None);
    at(3.0);
    EXPECT_EQ(take(), Log_{"interstitial hidden"});
    net->show(kInter, kUnit);
    at(4.0);
    EXPECT_EQ(take(), Log_{"interstitial displayFailed AdNotReady"});
}

// Shown at t = 2 and read at 4.5, so 2.5 seconds have passed of the 5 needed and the reward is
// still open.
TEST_F(HouseAdShow, TheOverlayTellsWhatIsOnScreenAndForHowLong) {
    loaded(kRewarded);
    net->show(kRewarded, kUnit);
    at(4.5);
    auto overlay = net->currentOverlay();
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->format, kRewarded);
    EXPECT_EQ(overlay->unitId, kUnit);
    EXPECT_FALSE(overlay->ad.id.empty());
    EXPECT_DOUBLE_EQ(overlay->elapsedSeconds, 2.5);
    EXPECT_DOUBLE_EQ(overlay->requiredWatchSeconds, 5.0);
    EXPECT_FALSE(overlay->rewardEarned);
}

// One way for an overlay to end, with the events it must leave behind in their order.
struct EndCase {
    const char* name;
    FullScreenFormat format;
    double watchedSeconds;  // time on screen before the player's action
    bool finish;            // finishOverlay instead of closeOverlay
    Log_ expected;          // events after "displayed"
};

class HouseAdOverlayEnd : public HouseAdShow, public ::testing::WithParamInterface<EndCase> {};

TEST_P(HouseAdOverlayEnd, PaysOnlyWhenWatchedToTheEnd) {
    const EndCase& c = GetParam();
    loaded(c.format);
    net->show(c.format, kUnit);
    // Delivers "displayed" at the moment of the show; the next pump then lets the watching time
    // pass.
    at(2.0);
    at(2.0 + c.watchedSeconds);
    if (c.finish) {
        ASSERT_TRUE(net->finishOverlay());
    } else {
        ASSERT_TRUE(net->closeOverlay());
    }
    EXPECT_FALSE(net->currentOverlay());
    // Far past the watch time, so a reward still pending after the overlay closed would turn up
    // here.
    at(100.0);
    Log_ got = take();
    ASSERT_FALSE(got.empty());
    // The "displayed" line is the same for each case, so it is checked and removed before
    // comparing the rest.
    EXPECT_EQ(got.front(), std::string(adFormatName(c.format)) + " displayed");
    got.erase(got.begin());
    EXPECT_EQ(got, c.expected);
}

// The rewarded cases need 5 seconds of watching. After 1 second closing pays nothing, while
// finishing counts as watched and pays. After 6 seconds the pump has already paid, so closing or
// finishing adds only "hidden" and the reward is not paid twice. An interstitial pays nothing even
// when finished.
INSTANTIATE_TEST_SUITE_P(
    Cases, HouseAdOverlayEnd,
    ::testing::Values(
        EndCase{"RewardedClosedEarly", kRewarded, 1.0, false, {"rewarded hidden"}},
        EndCase{"RewardedFinished", kRewarded, 1.0, true, {"rewarded reward coins 1", "rewarded hidden"}},
        EndCase{"RewardedWatchedThenClosed", kRewarded, 6.0, false,
                {"rewarded reward coins 1", "rewarded hidden"}},
        EndCase{"RewardedWatchedThenFinishedPaysOnce", kRewarded, 6.0, true,
                {"rewarded reward coins 1", "rewarded hidden"}},
        EndCase{"RewardedInterstitialClosedEarly", kRewardedInter, 0.0, false, {"rewardedinterstitial hidden"}},
        EndCase{"RewardedInterstitialFinished", kRewardedInter, 0.0, true,
                {"rewardedinterstitial reward coins 1", "rewardedinterstitial hidden"}},
        EndCase{"InterstitialFinishedPaysNothing", kInter, 10.0, true, {"interstitial hidden"}}),
    [](const auto& c) { return std::string(c.param.name); });

// The show starts at t = 2: at 6.9 it has run 4.9 seconds, at 7.0 exactly 5, and reaching the
// limit is enough.
TEST_F(HouseAdShow, RewardArrivesWhileStillOnScreenOnceTheWatchTimeIsReached) {
    loaded(kRewarded);
    net->show(kRewarded, kUnit);
    at(6.9);
    EXPECT_EQ(take(), Log_{"rewarded displayed"});
    at(7.0);
    EXPECT_EQ(take(), Log_{"rewarded reward coins 1"});
    ASSERT_TRUE(net->currentOverlay());
    EXPECT_TRUE(net->currentOverlay()->rewardEarned);
}

// A false return must also mean that nothing was queued, which the late pump confirms.
TEST_F(HouseAdShow, OverlayActionsWithNothingOnScreenDoNothing) {
    build();
    startNetwork();
    EXPECT_FALSE(net->closeOverlay());
    EXPECT_FALSE(net->finishOverlay());
    EXPECT_FALSE(net->clickOverlay());
    at(10.0);
    EXPECT_TRUE(log.empty());
}

TEST_F(HouseAdShow, ASecondShowWhileOneIsOnScreenFailsAndKeepsItsAd) {
    loaded(kInter);
    net->load(kRewarded, kUnit);
    at(3.0);
    net->show(kInter, kUnit);
    net->show(kRewarded, kUnit);
    at(3.0);
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(take(), (Log_{"rewarded loaded", "interstitial displayed", "rewarded displayFailed AdAlreadyShowing"}));
    EXPECT_TRUE(net->isReady(kRewarded, kUnit));
}

// The cap counts from the show at t = 2: at 31.9 only 29.9 seconds have passed and the show is
// refused, at 32 the full 30 have and it goes through. The refused ad stays ready and serves the
// later show.
TEST_F(HouseAdShow, FrequencyCapRefusesShowsTooSoonWithoutSpendingTheAd) {
    HouseAdConfig cfg = quietHouseAds();
    cfg.frequencyCapSeconds = {30.0, 0.0, 0.0};
    loaded(kInter, cfg);
    net->show(kInter, kUnit);  // t = 2
    net->closeOverlay();
    net->load(kInter, kUnit);
    at(3.0);
    take();

    // Pumped before the show because the network knows the time only from its last pump; without
    // this the show would be judged at t = 3.
    at(31.9);
    net->show(kInter, kUnit);
    at(31.9);
    EXPECT_EQ(take(), Log_{"interstitial displayFailed FrequencyCapped"});
    EXPECT_TRUE(net->isReady(kInter, kUnit));

    at(32.0);
    net->show(kInter, kUnit);
    at(32.0);
    EXPECT_EQ(take(), Log_{"interstitial displayed"});
}

TEST_F(HouseAdShow, FrequencyCapIsPerFormat) {
    HouseAdConfig cfg = quietHouseAds();
    cfg.frequencyCapSeconds = {30.0, 0.0, 0.0};
    loaded(kInter, cfg);
    net->load(kRewarded, kUnit);
    at(3.0);
    net->show(kInter, kUnit);
    // Needed because a second show is refused while an overlay is up, which would hide what the
    // cap does.
    net->closeOverlay();
    net->show(kRewarded, kUnit);
    at(3.0);
    EXPECT_EQ(net->state(kRewarded), FullScreenState::Showing);
}

// Ads are kept by format as well as by unit, so asking for one rewarded format must neither find
// nor use up the other's ad.
TEST_F(HouseAdShow, RewardedFormatsSharingOneUnitKeepSeparateAds) {
    loaded(kRewardedInter);
    EXPECT_FALSE(net->isReady(kRewarded, kUnit));
    EXPECT_EQ(net->state(kRewarded), FullScreenState::None);
    net->show(kRewarded, kUnit);
    at(3.0);
    EXPECT_EQ(take(), Log_{"rewarded displayFailed AdNotReady"});
    EXPECT_TRUE(net->isReady(kRewardedInter, kUnit));
}

TEST_F(HouseAdShow, LoadWhileHoldingAnAdAnswersLoadedAgain) {
    loaded(kInter);
    // With nothing to fill a new request, "loaded" can only come from the ad already held.
    net->setFillRate(0.0);
    net->load(kInter, kUnit);
    at(10.0);
    EXPECT_EQ(take(), Log_{"interstitial loaded"});
    EXPECT_TRUE(net->isReady(kInter, kUnit));
}

TEST_F(HouseAdShow, ClickWhileShowingReportsClicked) {
    loaded(kRewarded);
    net->show(kRewarded, kUnit);
    // Accepted before the pump that reports "displayed": the overlay is up from show() on, and the
    // events still arrive in the order they happened.
    EXPECT_TRUE(net->clickOverlay());
    at(2.0);
    EXPECT_EQ(take(), (Log_{"rewarded displayed", "rewarded clicked"}));
}

}  // namespace
}  // namespace siren::testing
