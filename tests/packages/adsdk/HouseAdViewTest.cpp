// Banner and MREC: created hidden, loaded after the latency, shown and hidden on request.
#include <gtest/gtest.h>

#include "AdFixture.h"

namespace siren::testing {
namespace {

using HouseAdView = AdFixture;

TEST_F(HouseAdView, BannerIsCreatedHiddenAndLoadsAfterTheLatency) {
    build();
    startNetwork();
    net->createBanner(kUnit, AdViewPosition::TopCenter);
    net->setBannerBackgroundColor(kUnit, AdColor{0, 0, 0, 0});
    at(1.5);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(net->banner().created);
    EXPECT_FALSE(net->bannerVisible());
    // Created at 1 s, the banner fills at 2.0; the pump at 1.5 was too early.
    at(2.5);
    EXPECT_EQ(take(), Log_{"banner loaded"});
    EXPECT_TRUE(net->banner().ad.has_value());
    EXPECT_FALSE(net->bannerVisible());  // loaded is not shown

    net->showBanner(kUnit);
    EXPECT_TRUE(net->bannerVisible());
    EXPECT_EQ(net->banner().position, AdViewPosition::TopCenter);
    // The impression needs a view that is both filled and shown. It was absent from the pump at
    // 2.5 and comes with the first pump after showBanner().
    at(3.0);
    EXPECT_EQ(take(), Log_{"banner revenue"});
    net->hideBanner(kUnit);
    EXPECT_FALSE(net->bannerVisible());
}

TEST_F(HouseAdView, ViewCreatedBeforeInitializeLoadsOnceInitialized) {
    build();
    net->createMRec(kUnit, AdViewPosition::BottomLeft);
    // Neither call fails for want of initialization, unlike a full-screen load, which reports
    // NotInitialized. The view remembers that it is to be shown and holds its request back until
    // start-up is done.
    net->showMRec(kUnit);
    net->setSdkKey("k");
    net->initialize();
    at(0.0);
    at(1.0);  // initialized; the MREC asks now
    EXPECT_EQ(take(), Log_{"initialized"});
    // The request went out in the pump at 1.0, so it is due now. The impression follows in a later
    // pump, not together with the fill.
    at(2.0);
    EXPECT_EQ(take(), (Log_{"mrec loaded"}));
    at(2.1);
    EXPECT_EQ(take(), (Log_{"mrec revenue"}));
    EXPECT_TRUE(net->mrecVisible());
    EXPECT_EQ(net->mrec().position, AdViewPosition::BottomLeft);
}

struct ViewFailCase {
    const char* name;
    double fill;
    int failCode;
    bool online;
    std::string expected;
};

// Runs the banner through each cause of failure; unlike LoadCase, the rows all start from an
// initialized network.
class HouseAdViewFailure : public AdFixture, public ::testing::WithParamInterface<ViewFailCase> {};

TEST_P(HouseAdViewFailure, ReportsLoadFailedAndStaysEmpty) {
    const ViewFailCase& c = GetParam();
    build();
    startNetwork();
    net->setFillRate(c.fill);
    net->setFailCode(c.failCode);
    online = c.online;
    net->createBanner(kUnit, AdViewPosition::TopCenter);
    net->showBanner(kUnit);
    // Two pumps serve all rows: an offline request fails without waiting for the latency, the
    // others are answered at 2.0. The log is read once, after both, so a repeated failure would
    // show as a second line.
    at(1.0);
    at(2.0);
    EXPECT_EQ(take(), Log_{c.expected});
    // showBanner() was called, but being visible also takes an ad, and a failed load leaves none.
    EXPECT_FALSE(net->bannerVisible());
}

INSTANTIATE_TEST_SUITE_P(Cases, HouseAdViewFailure,
                         ::testing::Values(ViewFailCase{"NoFill", 0.0, 0, true, "banner loadFailed NoFill"},
                                           ViewFailCase{"FailCode", 1.0, 42, true, "banner loadFailed 42"},
                                           ViewFailCase{"Offline", 1.0, 0, false, "banner loadFailed NoNetwork"}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(HouseAdView, FailedViewTriesAgainAfterTheRefreshTime) {
    build();
    startNetwork();
    net->setFillRate(0.0);
    net->createBanner(kUnit, AdViewPosition::TopCenter);
    at(2.0);
    EXPECT_EQ(take(), Log_{"banner loadFailed NoFill"});
    net->setFillRate(1.0);
    // The failure came at 2.0 and the refresh time is 30 s, so the next request goes out at 32.0
    // and fills at 33.0. The banner was never shown: a retry after a failure does not need the
    // view on screen, while the refresh of a filled one does.
    at(31.9);
    EXPECT_TRUE(log.empty());
    at(32.0);  // asks again
    at(33.0);
    EXPECT_EQ(take(), Log_{"banner loaded"});
}

TEST_F(HouseAdView, FilledViewRefreshesOnlyWhileOnScreen) {
    build();
    startNetwork();
    net->createBanner(kUnit, AdViewPosition::TopCenter);
    at(2.0);
    EXPECT_EQ(take(), Log_{"banner loaded"});
    for (double t = 3; t <= 100; t += 1) at(t);
    EXPECT_TRUE(log.empty());  // hidden: no refresh

    net->showBanner(kUnit);
    at(101.0);  // refresh overdue: asks at once, and the current poster is on screen meanwhile
    at(102.0);
    // The old poster is on screen in both pumps but earns one impression only. The new one, filled
    // at 102.0, earns its own in the next pump.
    EXPECT_EQ(take(), (Log_{"banner revenue", "banner loaded"}));
    at(102.5);
    EXPECT_EQ(take(), Log_{"banner revenue"});  // the new poster's impression
}

TEST_F(HouseAdView, ShowOrHideOfAnotherUnitIsIgnored) {
    build();
    startNetwork();
    net->createBanner(kUnit, AdViewPosition::TopCenter);
    at(2.0);
    net->showBanner("another-unit");
    EXPECT_FALSE(net->bannerVisible());
    net->showBanner(kUnit);
    // The unit id is the banner's own, yet the two formats are kept apart: the call must neither
    // hide the banner nor bring an MREC into being.
    net->hideMRec(kUnit);  // never created
    EXPECT_TRUE(net->bannerVisible());
    EXPECT_FALSE(net->mrec().created);
}

TEST_F(HouseAdView, ClickOnAVisibleViewOnly) {
    build();
    startNetwork();
    net->createMRec(kUnit, AdViewPosition::BottomLeft);
    at(2.0);
    take();
    // Filled but still hidden, so the click is refused and leaves no event; the final log holds
    // one click, not two.
    EXPECT_FALSE(net->clickMRec());
    net->showMRec(kUnit);
    EXPECT_TRUE(net->clickMRec());
    // The clock has not moved: impression and click wait for a pump, not for the latency. The
    // impression comes first, although the click was made before this pump.
    at(2.0);
    EXPECT_EQ(take(), (Log_{"mrec revenue", "mrec clicked"}));
}

}  // namespace
}  // namespace siren::testing
