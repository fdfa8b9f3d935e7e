/*
 * Builds a network, wires its handlers to append short lines such as "rewarded loaded" to a shared
 * log, and moves its clock through pump. A test calls build first, then startNetwork, then acts on
 * net and calls at() to let the resulting events through. It reads them with take(), which also
 * empties the log for the next step.
 */
#pragma once
// A house network on a hand-driven clock with every handler recording into one list,
// so a test reads the exact order in which events reached the game.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "packages/adsdk/HouseAdNetwork.h"
#include "tests/packages/adsdk/QuietHouseAds.h"

namespace siren::testing {

constexpr auto kInter = FullScreenFormat::Interstitial;
constexpr auto kRewarded = FullScreenFormat::Rewarded;

using test::quietHouseAds;

class AdFixture : public ::testing::Test {
protected:
    static constexpr const char* kUnit = "unit-secret-0123";

    void build(HouseAdConfig cfg = quietHouseAds(), std::uint32_t seed = 7) {
        // The network asks through this lambda, which reads the member when called, so a test can
        // change online after build.
        net = std::make_unique<HouseAdNetwork>(std::move(cfg), [this] { return online; }, seed);
        net->setInitializedHandler([this](const AdSdkConfiguration&) { log.push_back("initialized"); });
        for (FullScreenFormat f : {FullScreenFormat::Interstitial, FullScreenFormat::Rewarded,
                                   FullScreenFormat::RewardedInterstitial}) {
            // A string copied into the handlers below, which outlive this loop iteration;
            // capturing it by reference would leave them dangling.
            std::string name = adFormatName(f);
            FullScreenEvents& e = net->events(f);
            e.loaded = [this, name](const std::string&, const AdInfo&) { log.push_back(name + " loaded"); };
            e.loadFailed = [this, name](const std::string&, const AdErrorInfo& err) {
                log.push_back(name + " loadFailed " + err.message);
            };
            e.displayFailed = [this, name](const std::string&, const AdErrorInfo& err, const AdInfo&) {
                log.push_back(name + " displayFailed " + err.message);
            };
            e.displayed = [this, name](const std::string&, const AdInfo&) { log.push_back(name + " displayed"); };
            e.clicked = [this, name](const std::string&, const AdInfo&) { log.push_back(name + " clicked"); };
            e.hidden = [this, name](const std::string&, const AdInfo&) { log.push_back(name + " hidden"); };
            e.rewardReceived = [this, name](const std::string&, const AdReward& r, const AdInfo&) {
                log.push_back(name + " reward " + r.label + " " + std::to_string(r.amount));
            };
            e.revenuePaid = [](const std::string&, const AdInfo&) {};  // every show pays; noise here
        }
        wireView(net->bannerEvents(), "banner");
        wireView(net->mrecEvents(), "mrec");
    }

    // Unlike the full-screen formats, views do log their revenue events, so tests of banners and
    // mrecs must expect those lines.
    void wireView(AdViewEvents& e, const std::string& name) {
        e.loaded = [this, name](const std::string&, const AdInfo&) { log.push_back(name + " loaded"); };
        e.loadFailed = [this, name](const std::string&, const AdErrorInfo& err) {
            log.push_back(name + " loadFailed " + err.message);
        };
        e.clicked = [this, name](const std::string&, const AdInfo&) { log.push_back(name + " clicked"); };
        e.revenuePaid = [this, name](const std::string&, const AdInfo&) { log.push_back(name + " revenue"); };
    }

    // Pumping the same time twice is useful: it delivers what was queued since the last pump
    // without moving the clock.
    void at(double t) { net->pump(t); }

    // Initialized at t = 1 (latency 1 s from t = 0); log cleared.
    void startNetwork() {
        // Needs build() to have created net. The clock is pumped at 0 before 1 so that the latency
        // has a starting point.
        net->setSdkKey("key-secret");
        net->initialize();
        at(0.0);
        at(1.0);
        ASSERT_TRUE(net->isInitialized());
        log.clear();
    }

    std::vector<std::string> take() {
        // Swapping leaves the log empty, so the next take() holds just the events that came after
        // this one.
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }

    // Declared before net and so destroyed after it: lines logged while the network is torn down
    // are still captured.
    LogCapture quiet;  // keeps the network's own lines out of the test output
    bool online = true;
    std::unique_ptr<HouseAdNetwork> net;
    std::vector<std::string> log;
};

using Log_ = std::vector<std::string>;

}  // namespace siren::testing
