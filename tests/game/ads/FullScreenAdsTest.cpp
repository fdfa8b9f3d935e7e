// The wrapper's full-screen formats: backoff retries in real time, the pause under an ad, and
// the one answer a rewarded request gets.
#include "WrapperFixture.h"

#include <cmath>
#include <vector>

#include "game/ads/RewardedRequest.h"

namespace siren::test {
namespace {

constexpr auto kInterstitial = FullScreenFormat::Interstitial;
constexpr auto kRewarded = FullScreenFormat::Rewarded;
constexpr auto kRewardedInterstitial = FullScreenFormat::RewardedInterstitial;

// Owns the callbacks of a request. Destroying its object is how a test makes the asker disappear.
struct Requester : Component {};

// Counts the answers of rewarded requests.
struct Answers {
    int success = 0;
    int fail = 0;
    std::function<void()> onSuccess() {
        // The callback holds a pointer to this object, so an Answers must outlive the requests
        // made with it and must not move. Resetting by assignment keeps the address valid.
        return [this] { ++success; };
    }
    std::function<void()> onFail() {
        return [this] { ++fail; };
    }
};

struct FullScreen : WrapperFixture {
    Answers answers;
    Requester* requester = nullptr;

    // The requester lives in the world that started() creates, so it can only be made afterwards,
    // and the pointer is good only until the next newWorld().
    MobAdsNetwork* startedWithRequester(HouseAdConfig cfg = quietHouseAds()) {
        MobAdsNetwork* w = started(std::move(cfg));
        requester = world->createObject("Requester")->addComponent<Requester>();
        return w;
    }
    void askReward() { requestRewardedAd(*requester, answers.onSuccess(), answers.onFail()); }
};

// The delay is 2 to the power of the attempt, capped at 64: attempt 5 waits 32 s, attempt 6
// reaches 64 s, and attempts 7 and 8 stay there. Attempts count from 1.
TEST(RetryDelay, DoublesFromTwoSecondsAndStopsAtSixtyFour) {
    const double expected[] = {2, 4, 8, 16, 32, 64, 64, 64};
    for (int attempt = 1; attempt <= 8; ++attempt)
        EXPECT_EQ(MobAdsNetwork::retryDelaySeconds(attempt), expected[attempt - 1]) << attempt;
}

TEST_F(FullScreen, FailedLoadsAreRetriedAfterTheBackoffInRealTimeAndASuccessResetsIt) {
    HouseAdConfig cfg = quietHouseAds();
    // With no latency a load fails at once, so the gap between two loads is the backoff alone.
    cfg.latencySeconds = 0;
    cfg.failCode = AdError::NoFill;
    newWorld(cfg);
    std::vector<double> loads;
    // Stamps each load with real time, which keeps running at time scale 0. The sink refers to
    // locals of this test, so it has to be removed before the test returns.
    int sink = Log::addSink([&](LogLevel, const std::string& line) {
        if (line == "Loading Interstitial Ad...") loads.push_back(world->time().realtime);
    });
    MobAdsNetwork* w = addWrapper();
    w->InitializeAds();
    world->setTimeScale(0);  // the failure panel is up the whole time
    // The seven waits add up to 190 s, so loads fall at about 0, 2, 6, 14, 30, 62, 126 and 190 s.
    // The extra second lets the eighth happen; a ninth would come only at 254 s.
    seconds(2 + 4 + 8 + 16 + 32 + 64 + 64 + 1);
    ASSERT_EQ(loads.size(), 8u);
    const double delays[] = {2, 4, 8, 16, 32, 64, 64};
    for (size_t k = 1; k < loads.size(); ++k)
        EXPECT_NEAR(loads[k] - loads[k - 1], delays[k - 1], 0.1) << "retry " << k;
    EXPECT_EQ(w->interstitialRetryAttempt, 8);  // the 8th load failed too

    net().setFailCode(AdError::None);
    // The eighth failure has a 64 s wait running, of which about one second has passed. 65 s
    // therefore covers the retry, which now succeeds and sets the counter back to 0.
    seconds(65);
    EXPECT_EQ(state(kInterstitial), FullScreenState::Ready);
    EXPECT_EQ(w->interstitialRetryAttempt, 0);

    // After a success the next failure waits 2 s again.
    net().setFailCode(AdError::NoFill);
    loads.clear();
    w->LoadInterstitial();
    // Three seconds hold the explicit load at 0 s and its retry at 2 s. The retry after that waits
    // 4 s more, so exactly two loads are seen.
    seconds(3);
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_NEAR(loads[1] - loads[0], 2.0, 0.1);
    Log::removeSink(sink);
}

TEST_F(FullScreen, EachFormatKeepsItsOwnCounter) {
    HouseAdConfig cfg = quietHouseAds();
    cfg.failCode = AdError::NoFill;
    // started() runs 3 s: about 1 s for the start and 1 s for the first load to fail. The retry is
    // due 2 s after that, so each counter stands at 1 when it is read.
    MobAdsNetwork* w = started(cfg);
    EXPECT_EQ(w->interstitialRetryAttempt, 1);
    EXPECT_EQ(w->rewardedRetryAttempt, 1);
    EXPECT_EQ(w->rewardedInterstitialRetryAttempt, 1);
    EXPECT_TRUE(log.contains("Interstitial failed to load with error code: "));
    EXPECT_TRUE(log.contains("Rewarded ad failed to load with error code: "));
    EXPECT_TRUE(log.contains("Rewarded interstitial ad failed to load with error code: "));
}

// ---------------------------------------------------------------- the pause under an ad

TEST_F(FullScreen, AnInterstitialPausesTheWorldAndGivesBackTheScaleItFound) {
    struct Case {
        const char* name;
        float before;     // the game's scale when the ad opens
        float setDuring;  // < 0: the game sets nothing while it is up
        float after;
    };
    const Case cases[] = {
        {"running level", 1.0f, -1, 1.0f},
        {"failure panel", 0.0f, -1, 0.0f},
        {"slow motion", 0.5f, -1, 0.5f},
        {"a new scene started under the ad", 0.0f, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh world, so no time scale or ad state carries over from the one
        // before.
        MobAdsNetwork* w = started();
        world->setTimeScale(c.before);
        w->ShowInterstitial();
        EXPECT_EQ(state(kInterstitial), FullScreenState::Showing);
        EXPECT_EQ(world->timeScale(), 0.0f);
        // A scale set under the ad does not lift the pause; it replaces the value to give back. In
        // the last case the ad opens at 0, the game sets 1, the world still reads 0 while covered,
        // and 1 comes back on close.
        if (c.setDuring >= 0) world->setTimeScale(c.setDuring);
        seconds(2);
        EXPECT_EQ(world->timeScale(), 0.0f) << "still covered";
        net().closeOverlay();
        // Gives the close two frames to reach the wrapper before the scale is read.
        frames(2);
        EXPECT_EQ(world->timeScale(), c.after);
        EXPECT_FALSE(w->coveredByAd());
    }
}

TEST_F(FullScreen, AnInterstitialThatFailsToShowGivesTheTimeScaleBack) {
    HouseAdConfig cfg = quietHouseAds();
    // The first entry is the interstitial's cap: after one show, another within 60 s is refused
    // even though an ad is loaded.
    cfg.frequencyCapSeconds = {60.0, 0.0, 0.0};
    MobAdsNetwork* w = started(cfg);
    w->ShowInterstitial();
    net().closeOverlay();
    seconds(2);  // reloaded, but the cap refuses the next show
    ASSERT_EQ(state(kInterstitial), FullScreenState::Ready);
    w->ShowInterstitial();
    frames(2);
    EXPECT_TRUE(log.contains("Interstitial failed to display with error code: "));
    // A refused show has no ad to close, so the failure itself has to end any pause taken for it.
    EXPECT_EQ(world->timeScale(), 1.0f);
}

TEST_F(FullScreen, NotReadyInterstitialOnlyLogs) {
    HouseAdConfig cfg = quietHouseAds();
    cfg.fillRate = 0;
    MobAdsNetwork* w = started(cfg);
    // The start has already logged its own loading lines, which would break the check below that
    // the show itself requests no load.
    log.clear();
    w->ShowInterstitial();
    EXPECT_TRUE(log.contains("Interstitial Ad Not Ready..."));
    EXPECT_FALSE(log.contains("Loading Interstitial Ad..."));
    EXPECT_EQ(world->timeScale(), 1.0f);
}

// ---------------------------------------------------------------- rewarded requests

TEST_F(FullScreen, RewardedWatchedToTheEndRunsOnlyTheSuccessOnce) {
    startedWithRequester();
    askReward();
    EXPECT_TRUE(log.contains("Showing Rewarded Ad..."));
    EXPECT_EQ(world->timeScale(), 0.0f);
    seconds(6);  // the reward comes while it is still on screen
    EXPECT_EQ(answers.success, 1);
    // The reward was paid while the ad was on screen, so its end must only close it and lift the
    // pause, not pay again.
    net().finishOverlay();
    // Leaves room for the 1 s latency of the load that follows the close.
    seconds(2);
    EXPECT_EQ(answers.success, 1);
    EXPECT_EQ(answers.fail, 0);
    EXPECT_EQ(world->timeScale(), 1.0f);
    EXPECT_EQ(state(kRewarded), FullScreenState::Ready);  // the next one is loaded
}

TEST_F(FullScreen, RewardedClosedEarlyPaysNothingAndAnswersWithTheFailure) {
    startedWithRequester();
    askReward();
    // Two seconds is too early for the reward, so the close arrives with nothing earned and the
    // failure is the answer.
    seconds(2);
    net().closeOverlay();
    seconds(2);
    EXPECT_EQ(answers.success, 0);
    EXPECT_EQ(answers.fail, 1);
    EXPECT_TRUE(log.contains("Rewarded ad dismissed"));
    EXPECT_EQ(world->timeScale(), 1.0f);
}

TEST_F(FullScreen, NothingToShowRunsTheFailInsideTheCall) {
    struct Case {
        const char* name;
        // Builds the world and the requester for one case. The fixture comes in as a parameter
        // because the lambdas capture nothing.
        std::function<void(FullScreen&)> arrange;
    };
    const Case cases[] = {
        {"no fill", [](FullScreen& f) {
             HouseAdConfig cfg = quietHouseAds();
             cfg.fillRate = 0;
             f.startedWithRequester(cfg);
         }},
        {"network not started", [](FullScreen& f) {
             f.newWorld();
             f.addWrapper();
             f.requester = f.world->createObject("Requester")->addComponent<Requester>();
         }},
        {"no wrapper", [](FullScreen& f) {
             f.newWorld();
             // There is no MobAdsNetwork to ask here, so requestRewardedAd has to give the answer
             // itself.
             f.requester = f.world->createObject("Requester")->addComponent<Requester>();
         }},
        {"advertising off", [](FullScreen& f) {
             // Passing false leaves out the account, which turns advertising off, so InitializeAds
             // starts no network.
             f.newWorld(quietHouseAds(), false);
             f.addWrapper()->InitializeAds();
             f.seconds(3);
             f.requester = f.world->createObject("Requester")->addComponent<Requester>();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers = {};
        c.arrange(*this);
        askReward();
        // No frame has run since the request, so the failure must have come from inside the call.
        // The three seconds that follow show that nothing answers it again.
        EXPECT_EQ(answers.fail, 1);
        seconds(3);
        EXPECT_EQ(answers.fail, 1);
        EXPECT_EQ(answers.success, 0);
        EXPECT_EQ(world->timeScale(), 1.0f);
    }
}

TEST_F(FullScreen, RewardedInterstitialStandsInAndItsDisplayFailureAnswersWithTheFailure) {
    MobAdsNetwork* w = startedWithRequester();
    // Use up the rewarded ad; with no fill it does not come back, the rewarded interstitial stays.
    net().setFillRate(0);
    askReward();
    net().finishOverlay();
    seconds(2);
    ASSERT_EQ(answers.success, 1);
    // These two states are the point of the setup: the rewarded slot is empty while the rewarded
    // interstitial is still loaded, so the next request has to fall back to it.
    ASSERT_EQ(state(kRewarded), FullScreenState::None);
    ASSERT_EQ(state(kRewardedInterstitial), FullScreenState::Ready);

    askReward();
    EXPECT_TRUE(log.contains("Showing Rewarded Int Ad..."));
    EXPECT_EQ(state(kRewardedInterstitial), FullScreenState::Showing);
    // The network reports that it could not display it.
    net().events(kRewardedInterstitial).displayFailed("00000000000000c1", makeAdError(AdError::NotReady), AdInfo{});
    // The answer, the end of the pause and the clearing of the pending reward all happen within
    // the event, before another frame runs.
    EXPECT_EQ(answers.fail, 1);
    EXPECT_EQ(world->timeScale(), 1.0f);
    EXPECT_FALSE(w->hasPendingReward());
    // The overlay is still up in the network, so closing it sends a late close for a request that
    // has already been answered.
    net().closeOverlay();
    seconds(2);
    EXPECT_EQ(answers.fail, 1) << "an answered request is not answered again";
    EXPECT_EQ(answers.success, 1);
}

TEST_F(FullScreen, AnswersNeverReachARequesterThatIsGone) {
    startedWithRequester();
    askReward();
    world->destroy(&requester->gameObject());
    // Destruction is carried out at the end of the frame, so one frame makes the requester really
    // gone before the reward arrives.
    frames(1);
    seconds(6);
    net().finishOverlay();
    seconds(2);
    EXPECT_EQ(answers.success, 0);
    EXPECT_EQ(answers.fail, 0);
    // The pause belongs to the ad, not to the requester, so it ends even when nobody is left to
    // answer.
    EXPECT_EQ(world->timeScale(), 1.0f);
}

TEST_F(FullScreen, ASecondRequestWhileTheAdIsUpTakesItsOutcome) {
    startedWithRequester();
    Answers first;
    requestRewardedAd(*requester, first.onSuccess(), first.onFail());
    askReward();
    // Asking while an ad is showing is not a failure: neither request is answered yet. The second
    // one's callbacks then take the place of the first's, which get no call at all.
    EXPECT_EQ(first.fail + answers.fail, 0);
    net().finishOverlay();
    seconds(2);
    EXPECT_EQ(first.success, 0);
    EXPECT_EQ(answers.success, 1);
}

// Whatever the network does, play goes on: every request is answered once, no pause sticks.
TEST_F(FullScreen, PlayStaysPossibleWhateverTheNetworkDoes) {
    struct Fault {
        const char* name;
        double fill;
        double latency;
        int failCode;
        bool online;
    };
    const Fault faults[] = {
        {"no fill", 0.0, 0.5, 0, true},
        {"30 s latency", 1.0, 30.0, 0, true},
        {"failure code", 1.0, 0.5, AdError::NoNetwork, true},
        {"another failure code", 1.0, 0.5, 500, true},
        {"offline", 1.0, 0.5, 0, false},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.name);
        HouseAdConfig cfg = quietHouseAds();
        cfg.fillRate = f.fill;
        cfg.latencySeconds = f.latency;
        cfg.failCode = f.failCode;
        // Set before the wrapper starts, since the start waits for the internet. The last case
        // leaves the platform offline, hence the reset after the loop.
        setOnline(f.online);
        newWorld(cfg);
        MobAdsNetwork* w = addWrapper();
        requester = world->createObject("Requester")->addComponent<Requester>();
        answers = {};
        w->InitializeAds();
        int asked = 0;
        double coveredFor = 0;
        // 5400 frames are 90 s of play. Interstitials come at frames 0, 600, 1200 and so on,
        // rewarded requests at 450, 1350, 2250 and so on. The two are at least 150 frames (2.5 s)
        // apart and an ad is closed after about 1 s, so a request does not land on an open ad and
        // each one can have its own answer.
        for (int frame = 0; frame < 90 * 60; ++frame) {
            if (frame % 600 == 0) w->ShowInterstitial();
            if (frame % 900 == 450) {
                askReward();
                ++asked;
            }
            if (w->coveredByAd()) {
                coveredFor += 1.0 / 60;
                // Repeated each frame until the wrapper no longer reports cover, at which point
                // the timer starts again from zero.
                if (coveredFor > 1.0) net().closeOverlay();  // the player closes it
            } else {
                coveredFor = 0;
            }
            frames(1);
        }
        seconds(2);
        // A lost answer makes the sum fall short of the requests, a doubled one makes it too
        // large.
        EXPECT_EQ(answers.success + answers.fail, asked);
        EXPECT_FALSE(w->coveredByAd());
        EXPECT_EQ(world->timeScale(), 1.0f);
    }
    setOnline(true);
}

} // namespace
} // namespace siren::test
