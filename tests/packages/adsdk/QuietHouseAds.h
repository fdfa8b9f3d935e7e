#pragma once
// The house network most ad tests run on: every request fills after 1 s, nothing fails, no
// frequency caps, a rewarded video of 5 s and a banner that refreshes every 30 s.
#include "packages/adsdk/HouseAdNetwork.h"

namespace siren::test {

inline HouseAdConfig quietHouseAds() {
    HouseAdConfig cfg = HouseAdConfig::defaults();
    cfg.fillRate = 1.0;
    cfg.latencySeconds = 1.0;
    cfg.failCode = 0;
    cfg.frequencyCapSeconds = {0.0, 0.0, 0.0};
    cfg.rewardedWatchSeconds = 5.0;
    cfg.bannerRefreshSeconds = 30.0;
    return cfg;
}

} // namespace siren::test
