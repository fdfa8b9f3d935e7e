// Start-up, fill, latency, failure codes and reachability of the house network.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "AdFixture.h"

namespace siren::testing {
namespace {

using HouseAdStart = AdFixture;

TEST_F(HouseAdStart, InitializeCompletesAfterTheLatencyInAPumpNeverInsideTheCall) {
    // The latency is 1 s and runs from the pump at 0.0, so 0.99 falls just short while 1.0 is
    // exactly due: a clock equal to the due time counts as passed.
    build();
    net->setSdkKey("key-secret");
    net->initialize();
    // An event sent from inside initialize() would already be in the log here, before any pump has
    // run.
    EXPECT_TRUE(log.empty());
    at(0.0);
    at(0.99);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(net->isInitialized());
    at(1.0);
    EXPECT_EQ(take(), Log_{"initialized"});
    net->initialize();  // a second start does nothing
    // Long enough for another latency to pass, so a restarted start-up would have logged a second
    // line by now.
    at(5.0);
    EXPECT_TRUE(log.empty());
}

// No time is known when initialize() is called, so the first pump sets the start: 5000.0 + 1 =
// 5001.0. Counting from 0 instead would complete at once in the pump at 5000.0.
TEST_F(HouseAdStart, CallsBeforeTheFirstPumpCountFromIt) {
    build();
    net->setSdkKey("key-secret");
    net->initialize();
    at(5000.0);  // a real clock that did not start at 0
    EXPECT_FALSE(net->isInitialized());
    at(5000.9);
    EXPECT_FALSE(net->isInitialized());
    at(5001.0);
    EXPECT_EQ(take(), Log_{"initialized"});
}

TEST_F(HouseAdStart, OfflineInitializeWaitsForTheNetworkAndCompletesOnce) {
    build();
    online = false;
    net->setSdkKey("key-secret");
    net->initialize();
    // Two hundred pumps, far past the latency. Being offline delays the start without ending it,
    // so no failure event is expected either.
    for (double t = 0; t < 100; t += 0.5) at(t);
    EXPECT_FALSE(net->isInitialized());
    EXPECT_TRUE(log.empty());

    online = true;
    at(100.0);  // noticed here; the latency runs from now
    EXPECT_FALSE(net->isInitialized());
    at(101.0);
    at(102.0);
    EXPECT_TRUE(net->isInitialized());
    EXPECT_EQ(take(), Log_{"initialized"});
}

TEST_F(HouseAdStart, NetworkLostWhileStartingWaitsForItAgain) {
    build();
    net->setSdkKey("key-secret");
    net->initialize();
    at(0.0);
    online = false;
    at(1.0);  // due, but offline
    EXPECT_FALSE(net->isInitialized());
    online = true;
    // Back online, the latency starts over and ends at 3.0. If the second already waited from 0.0
    // to 1.0 still counted, start-up would complete in this pump.
    at(2.0);
    EXPECT_FALSE(net->isInitialized());
    at(3.0);
    EXPECT_EQ(take(), Log_{"initialized"});
}

TEST_F(HouseAdStart, HandlerMayReplaceItselfWhileItRuns) {
    build();
    startNetwork();
    int later = 0;
    // The handler assigns to the slot it was called from. It still uses its captured this and the
    // info argument after the swap, so the network has to keep both the running callable and its
    // arguments alive until the call returns.
    net->events(kInter).loaded = [this, &later](const std::string&, const AdInfo& info) {
        std::string creative = info.creativeId;  // read before and after the swap
        net->events(kInter).loaded = [&later](const std::string&, const AdInfo&) { ++later; };
        log.push_back("first " + creative + " " + info.networkName);
    };
    // Both loads come due in the pump at 5.0. The first reaches the original handler and the
    // second its replacement, which gives one log line and later == 1.
    net->load(kInter, kUnit);
    net->load(kInter, kUnit);
    at(5.0);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(later, 1);
}

TEST_F(HouseAdStart, LoadsAnswerOnlyInAPumpOnceTheirLatencyHasPassed) {
    build();
    startNetwork();
    net->load(kInter, kUnit);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(net->isReady(kInter, kUnit));
    // The load was asked at 1 s, where startNetwork() leaves the clock, so it is due at 2.0 and
    // not yet here.
    at(1.5);
    EXPECT_TRUE(log.empty());
    at(2.0);
    EXPECT_EQ(take(), Log_{"interstitial loaded"});
    EXPECT_TRUE(net->isReady(kInter, kUnit));

    net->setLatency(0.0);
    net->load(kRewarded, kUnit);
    EXPECT_TRUE(log.empty());
    at(2.0);  // zero latency still waits for the next pump
    EXPECT_EQ(take(), Log_{"rewarded loaded"});
}

TEST_F(HouseAdStart, EventsArriveInTheOrderTheyBecameDue) {
    build();
    startNetwork();
    // A request keeps the due time it got when asked, so later calls to setLatency() do not move
    // the first load from 1 + 3 = 4. The single pump at 10.0 then delivers by due time, and equal
    // times in the order asked.
    net->setLatency(3.0);
    net->load(kInter, kUnit);       // due at 4
    net->setLatency(1.0);
    net->load(kRewarded, kUnit);    // due at 2
    net->load(FullScreenFormat::RewardedInterstitial, kUnit);  // due at 2, asked later
    at(10.0);
    EXPECT_EQ(take(), (Log_{"rewarded loaded", "rewardedinterstitial loaded", "interstitial loaded"}));
}

// One row of the outcome table: the state of the network before a load and the single log line the
// load must give. A failCode of 0 forces no failure.
struct LoadCase {
    const char* name;
    bool initialized;
    bool online;
    double fill;
    int failCode;
    std::string expected;
};

class HouseAdLoadOutcome : public AdFixture, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(HouseAdLoadOutcome, GivesTheExpectedEvent) {
    const LoadCase& c = GetParam();
    build();
    if (c.initialized) startNetwork();
    // Set after startNetwork(), because start-up waits for the network and would not complete with
    // online false.
    online = c.online;
    net->setFillRate(c.fill);
    net->setFailCode(c.failCode);
    net->load(kInter, kUnit);
    at(60.0);
    EXPECT_EQ(take(), Log_{c.expected});
    // Readiness has to agree with the event: a failed load leaves nothing to show.
    EXPECT_EQ(net->isReady(kInter, kUnit), c.expected == "interstitial loaded");
}

// The rows also fix which cause wins: being offline is reported even with -7 set. A code that
// matches a named AdError is logged by its name, another one as its number. The name field becomes
// part of the gtest name, so it must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, HouseAdLoadOutcome,
    ::testing::Values(
        LoadCase{"Filled", true, true, 1.0, 0, "interstitial loaded"},
        LoadCase{"NoFill", true, true, 0.0, 0, "interstitial loadFailed NoFill"},
        LoadCase{"FailCode", true, true, 1.0, -7, "interstitial loadFailed -7"},
        LoadCase{"NamedFailCode", true, true, 1.0, AdError::NoFill, "interstitial loadFailed NoFill"},
        LoadCase{"Offline", true, false, 1.0, 0, "interstitial loadFailed NoNetwork"},
        LoadCase{"OfflineBeatsFailCode", true, false, 1.0, -7, "interstitial loadFailed NoNetwork"},
        LoadCase{"BeforeInitialize", false, true, 1.0, 0, "interstitial loadFailed NotInitialized"}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(HouseAdStart, FailCodeZeroLetsLoadsThroughAgain) {
    build();
    startNetwork();
    net->setFailCode(3);
    net->load(kInter, kUnit);
    // The failure is delivered before the code is cleared, so the result does not depend on
    // whether the code is read when a load is asked or when it is answered.
    at(5.0);
    net->setFailCode(0);
    net->load(kInter, kUnit);
    at(10.0);
    EXPECT_EQ(take(), (Log_{"interstitial loadFailed 3", "interstitial loaded"}));
}

TEST_F(HouseAdStart, OfflineLoadsFailAtTheNextPumpWithoutWaitingForTheLatency) {
    build();
    startNetwork();
    net->setLatency(10.0);
    online = false;
    net->load(kInter, kUnit);
    // The clock still stands at 1 s, while the latency would make the load due only at 11.
    at(1.0);
    EXPECT_EQ(take(), Log_{"interstitial loadFailed NoNetwork"});
}

TEST_F(HouseAdStart, PartialFillRepeatsForOneSeedAndVariesAcrossSeeds) {
    auto outcomes = [this](std::uint32_t seed) {
        HouseAdConfig cfg = quietHouseAds();
        cfg.fillRate = 0.5;
        // Building again restarts the random sequence from the seed. Going on with one network
        // would continue the sequence, and the two runs with seed 11 could differ.
        build(cfg, seed);
        startNetwork();
        std::string pattern;
        for (int i = 0; i < 64; ++i) {
            net->load(kInter, std::to_string(100 + i));  // one unit each: none is held yet
            // Each load is asked at 1 + i, the time of the previous pump, so this pump is exactly
            // one latency later.
            at(2.0 + i);
            pattern += take().at(0) == "interstitial loaded" ? '1' : '0';
        }
        return pattern;
    };
    std::string a = outcomes(11);
    EXPECT_EQ(a, outcomes(11));
    EXPECT_NE(a, outcomes(12));
    auto filled = std::count(a.begin(), a.end(), '1');
    // With 64 loads at rate 0.5 the mean is 32 and the standard deviation 4, so the bounds lie
    // four deviations out. The seed is fixed, so the count repeats from run to run.
    EXPECT_GT(filled, 16);
    EXPECT_LT(filled, 48);
}

TEST_F(HouseAdStart, EmptyInventoryNeverFills) {
    HouseAdConfig cfg = quietHouseAds();
    cfg.inventory.clear();
    build(cfg);
    startNetwork();
    // The fill rate is still 1.0 here; with no entry to pick, the load reports the same NoFill as
    // a lost draw.
    net->load(kInter, kUnit);
    at(5.0);
    EXPECT_EQ(take(), Log_{"interstitial loadFailed NoFill"});
}

TEST_F(HouseAdStart, PrivacyFlagsReadBackWhatWasSet) {
    build();
    EXPECT_FALSE(net->hasUserConsent());
    net->setHasUserConsent(true);
    net->setDoNotSell(true);
    net->setAgeRestrictedUser(true);
    EXPECT_TRUE(net->hasUserConsent());
    EXPECT_TRUE(net->doNotSell());
    EXPECT_TRUE(net->ageRestrictedUser());
    net->setDoNotSell(false);
    EXPECT_FALSE(net->doNotSell());
}

TEST_F(HouseAdStart, AccountValuesNeverReachTheLog) {
    // Made before build(), so that lines logged during construction are captured too.
    LogCapture capture;
    build();
    net->initialize();  // without a key: worth a warning, which must not quote anything
    at(0);
    at(1);
    net->createBanner("banner-unit-secret", AdViewPosition::TopCenter);
    net->showBanner("other-secret");  // wrong unit: warned about, by format only
    net->createMRec("", AdViewPosition::BottomLeft);
    // The ids passed in, apart from the empty one, contain the word "secret", so one search over
    // the captured lines finds a quoted key or unit from whichever call.
    net->load(kInter, "inter-unit-secret");
    net->show(kRewarded, "rewarded-unit-secret");
    for (double t = 1; t < 40; t += 1) at(t);
    // Without this check the loop below would pass on an empty capture and prove nothing.
    EXPECT_FALSE(capture.lines().empty());
    for (const std::string& line : capture.lines()) {
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace siren::testing
