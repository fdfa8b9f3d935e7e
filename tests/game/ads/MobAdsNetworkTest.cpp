// The ad wrapper's lifecycle, start, privacy flags, banner and MREC.
#include "WrapperFixture.h"

#include "game/core/GameConstants.h"

namespace siren::test {
namespace {

using Wrapper = WrapperFixture;

TEST_F(Wrapper, OneInstanceSurvivesLoadsAndALaterCopyDestroysItself) {
    newWorld();
    MobAdsNetwork* first = addWrapper();
    EXPECT_EQ(MobAdsNetwork::instance(), first);
    EXPECT_TRUE(first->gameObject().keepAcrossLoads());

    GameObject* copyObject = world->createObject("AdWrapper (copy)");
    copyObject->addComponent<MobAdsNetwork>();
    frames(1);
    EXPECT_EQ(world->find("AdWrapper (copy)"), nullptr);
    EXPECT_EQ(MobAdsNetwork::instance(), first);

    // The copy started nothing: one start, one initialized line.
    first->InitializeAds();
    seconds(2);
    EXPECT_TRUE(net().isInitialized());
    EXPECT_EQ(log.count("Ad SDK initialized"), 1);
}

TEST_F(Wrapper, InstanceIsGoneWithItsWorld) {
    newWorld();
    addWrapper();
    ASSERT_NE(MobAdsNetwork::instance(), nullptr);
    world.reset();
    EXPECT_EQ(MobAdsNetwork::instance(), nullptr);
}

// Has-user-consent follows the stored answer only, and reaches the network before it starts.
TEST_F(Wrapper, ConsentFlagIsTrueOnlyAfterAnAcceptAndIsSetBeforeTheStart) {
    struct Case {
        const char* name;
        int privacy;  // -1: never answered
        int consentSet;
        bool expected;
    };
    const Case cases[] = {
        {"never answered", -1, -1, false},
        {"declined", 0, 0, false},
        {"declined, old key layout", -1, 0, false},
        {"accepted", 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prefs->deleteAll();
        if (c.privacy >= 0) prefs->setInt("privacy", c.privacy);
        if (c.consentSet >= 0) prefs->setInt("ConsentSet", c.consentSet);
        newWorld();
        net().setHasUserConsent(!c.expected);  // a stale value the wrapper must overwrite
        MobAdsNetwork* w = addWrapper();
        w->InitializeAds();
        EXPECT_FALSE(net().isInitialized());
        EXPECT_EQ(net().hasUserConsent(), c.expected);
        EXPECT_FALSE(net().doNotSell());
        EXPECT_FALSE(net().ageRestrictedUser());
        seconds(2);
        EXPECT_TRUE(net().isInitialized());
        EXPECT_EQ(net().hasUserConsent(), c.expected);
    }
}

TEST_F(Wrapper, OfflineStartRetriesEveryFiveRealSecondsAlsoWhilePaused) {
    newWorld();
    setOnline(false);
    MobAdsNetwork* w = addWrapper();
    w->InitializeAds();
    world->setTimeScale(0);  // a paused game does not hold the retry
    seconds(12);
    EXPECT_FALSE(net().isInitialized());
    EXPECT_TRUE(w->initializedCalled);  // one routine waiting
    EXPECT_EQ(w->runningRoutines(), 1u);
    EXPECT_EQ(log.count("Ad SDK start waits for the internet"), 1);

    setOnline(true);
    // The next check is at most 5 s away; the network answers 1 s later.
    seconds(4.9);
    EXPECT_TRUE(net().isInitialized());
    seconds(20);
    EXPECT_EQ(log.count("Ad SDK initialized"), 1);
    EXPECT_FALSE(w->initializedCalled);
    EXPECT_EQ(world->timeScale(), 0.0f);  // the start itself never touched the time scale
}

TEST_F(Wrapper, BannerShowsOnlyWhileTheGameLastAskedForIt) {
    MobAdsNetwork* w = started();
    // Loaded, but nobody asked: it stays hidden.
    EXPECT_TRUE(net().banner().created);
    EXPECT_EQ(net().banner().position, AdViewPosition::TopCenter);
    EXPECT_EQ(net().banner().background.a, 0.0f);
    EXPECT_TRUE(net().banner().ad.has_value());
    EXPECT_TRUE(log.contains("Banner ad loaded"));
    EXPECT_FALSE(net().bannerVisible());

    w->showBanner();
    EXPECT_TRUE(net().bannerVisible());
    w->hideBanner();
    // The banner refreshes every 30 s; a refresh never brings back a banner the game hid.
    seconds(65);
    EXPECT_FALSE(net().bannerVisible());
}

TEST_F(Wrapper, ViewsAskedForBeforeTheStartAppearOnceItIsDone) {
    newWorld();
    MobAdsNetwork* w = addWrapper();
    w->showBanner();
    w->showMREC();
    EXPECT_FALSE(log.contains("was not created"));
    w->InitializeAds();
    seconds(3);
    EXPECT_TRUE(net().bannerVisible());
    EXPECT_TRUE(net().mrecVisible());
}

TEST_F(Wrapper, MrecIsCreatedHiddenAtTheBottomLeft) {
    MobAdsNetwork* w = started();
    EXPECT_TRUE(net().mrec().created);
    EXPECT_EQ(net().mrec().position, AdViewPosition::BottomLeft);
    EXPECT_FALSE(net().mrecVisible());
    w->showMREC();
    EXPECT_TRUE(net().mrecVisible());
    w->hideMREC();
    EXPECT_FALSE(net().mrecVisible());
}

TEST_F(Wrapper, TogglesFollowTheirOwnFlagOnly) {
    MobAdsNetwork* w = started();
    w->showBanner();
    w->ToggleBannerVisibility();  // its flag starts false: the first toggle asks to show
    EXPECT_TRUE(net().bannerVisible());
    EXPECT_TRUE(w->isBannerShowing);
    w->hideBanner();
    w->showBanner();
    w->ToggleBannerVisibility();  // show/hide in between do not change what it does
    EXPECT_FALSE(net().bannerVisible());
    EXPECT_FALSE(w->isBannerShowing);

    w->ToggleMRecVisibility();
    EXPECT_TRUE(net().mrecVisible());
    w->ToggleMRecVisibility();
    EXPECT_FALSE(net().mrecVisible());
}

TEST_F(Wrapper, WithoutAnAccountAdvertisingIsOffAndNothingReachesTheNetwork) {
    newWorld(quietHouseAds(), false);
    MobAdsNetwork* w = addWrapper();
    w->InitializeAds();
    w->showBanner();
    w->ShowInterstitial();
    seconds(3);
    EXPECT_FALSE(w->advertisingOn());
    EXPECT_FALSE(net().isInitialized());
    EXPECT_FALSE(net().banner().created);
    EXPECT_EQ(world->timeScale(), 1.0f);
}

TEST_F(Wrapper, LogLinesNeverCarryTheAccountValues) {
    MobAdsNetwork* w = started();
    w->showBanner();
    w->ShowInterstitial();
    seconds(1);
    net().closeOverlay();
    net().setFailCode(204);
    seconds(10);
    const AdAccount a = madeUpAccount();
    for (const std::string& line : log.lines()) {
        for (const std::string* secret : {&a.sdkKey, &a.bannerUnit, &a.interstitialUnit, &a.rewardedUnit, &a.mrecUnit})
            EXPECT_EQ(line.find(*secret), std::string::npos) << line;
    }
}

} // namespace
} // namespace siren::test
