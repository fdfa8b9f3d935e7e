// The house ads as the desktop draws them: where they sit and what a click on them does.
#include "app/ads/AdOverlayView.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include "packages/adsdk/HouseAdNetwork.h"

namespace siren {
namespace {

// Runs a HouseAdNetwork behind a bare ImGui context, with no window or renderer, and clicks on
// what drawAds puts on a 1280 by 720 display. Event handlers append to `seen`, so a test reads
// what a click caused and in what order. Time is the fixture's own `now`, moved only by pump, so
// watch times do not depend on the real clock. A full-screen ad is loaded, pumped and shown before
// a frame clicks it.
constexpr float kW = 1280, kH = 720;
const std::string kUnit = "00000000000000a1";

// No latency, a fill rate of 1 and zero caps keep waiting and chance out of the tests. The 5 s
// watch time lies between the early close, about 0.05 s after the show, and the 6 s pump of the
// reward test.
HouseAdConfig instantConfig() {
    HouseAdConfig cfg = HouseAdConfig::defaults();
    cfg.latencySeconds = 0;
    cfg.fillRate = 1;
    cfg.frequencyCapSeconds = {0, 0, 0};
    cfg.rewardedWatchSeconds = 5;
    return cfg;
}

struct AdView : ::testing::Test {
    HouseAdNetwork net{instantConfig()};
    double now = 0;
    std::vector<std::string> seen;

    void SetUp() override {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(kW, kH);
        io.DeltaTime = 1.0f / 60;
        unsigned char* pixels;
        int w, h;
        // Fetching the pixels builds the font atlas, which NewFrame needs when no render backend
        // does it; the pixels themselves go unused.
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        net.setSdkKey("key");
        net.initialize();
        for (FullScreenFormat f : {FullScreenFormat::Interstitial, FullScreenFormat::Rewarded}) {
            std::string name = adFormatName(f);
            // The name is captured by value, since the loop's own string is gone by the time an
            // event fires.
            net.events(f).hidden = [this, name](const std::string&, const AdInfo&) { seen.push_back(name + " hidden"); };
            net.events(f).clicked = [this, name](const std::string&, const AdInfo&) { seen.push_back(name + " clicked"); };
            net.events(f).rewardReceived = [this, name](const std::string&, const AdReward&, const AdInfo&) {
                seen.push_back(name + " reward");
            };
        }
        net.bannerEvents().clicked = [this](const std::string&, const AdInfo&) { seen.push_back("banner clicked"); };
        pump(0.1);
    }
    void TearDown() override { ImGui::DestroyContext(); }

    void pump(double seconds) {
        // Three equal steps: pump(6) calls the network at 2, 4 and 6 s past the old time.
        for (int k = 0; k < 3; ++k) net.pump(now += seconds / 3);
    }
    // One drawn frame; with a click at (x, y) when given.
    void frame(float x = -1, float y = -1) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = ImVec2(x, y);
        io.MouseDown[0] = x >= 0;
        ImGui::NewFrame();
        drawAds(net, kW, kH);
        ImGui::Render();
        // drawAds runs only in the pressed frame, so a click has to register on the press. This
        // second frame shows ImGui the button up; without it a following click would look like one
        // long hold.
        io.MouseDown[0] = false;
        ImGui::NewFrame();  // the release
        ImGui::Render();
        pump(0.05);
    }
    void showLoaded(FullScreenFormat f) {
        net.load(f, kUnit);
        pump(0.1);
        net.show(f, kUnit);
        pump(0.05);
    }
};

TEST_F(AdView, TheCloseButtonClosesAFullScreenAdEarly) {
    showLoaded(FullScreenFormat::Rewarded);
    ASSERT_TRUE(adCoversScreen(net));
    EXPECT_TRUE(adContainsPoint(net, kW, kH, 640, 600));
    frame(kW - 40, 40);  // the close button, top right
    EXPECT_FALSE(adCoversScreen(net));
    // Comparing the whole list also shows that closing early paid no reward.
    EXPECT_EQ(seen, (std::vector<std::string>{"rewarded hidden"}));
}

TEST_F(AdView, AnEarnedRewardIsCollectedWithItsButton) {
    showLoaded(FullScreenFormat::Rewarded);
    pump(6);  // watched long enough
    frame(kW / 2, kH - 114);  // "Collect reward", bottom centre
    EXPECT_FALSE(adCoversScreen(net));
    EXPECT_EQ(seen, (std::vector<std::string>{"rewarded reward", "rewarded hidden"}));
}

TEST_F(AdView, ThePosterItselfIsAClickNotAClose) {
    showLoaded(FullScreenFormat::Interstitial);
    frame(kW / 2, kH / 2);
    EXPECT_TRUE(adCoversScreen(net));
    EXPECT_EQ(seen, (std::vector<std::string>{"interstitial clicked"}));
}

TEST_F(AdView, BannerAtTheTopCentreMrecAboveTheDrivingControls) {
    net.createBanner("b", AdViewPosition::TopCenter);
    net.createMRec("m", AdViewPosition::BottomLeft);
    net.showBanner("b");
    net.showMRec("m");
    pump(0.1);
    // Asserted first: with nothing shown, the checks for uncovered points below would pass for the
    // wrong reason.
    ASSERT_TRUE(net.bannerVisible());
    ASSERT_TRUE(net.mrecVisible());
    EXPECT_TRUE(adContainsPoint(net, kW, kH, kW / 2, 10));
    EXPECT_FALSE(adContainsPoint(net, kW, kH, 10, 10));
    EXPECT_TRUE(adContainsPoint(net, kW, kH, 20, kH * 0.6f));
    // The bottom band of the window, where the steering and pedals sit, stays clear.
    for (float x : {20.0f, 150.0f, 290.0f, kW - 20})
        EXPECT_FALSE(adContainsPoint(net, kW, kH, x, kH - 20)) << x;
    frame(kW / 2, 20);
    EXPECT_EQ(seen, (std::vector<std::string>{"banner clicked"}));
    net.hideMRec("m");
    EXPECT_FALSE(adContainsPoint(net, kW, kH, 20, kH * 0.6f));
}

} // namespace
} // namespace siren
