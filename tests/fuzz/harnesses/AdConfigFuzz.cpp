// The ad network's tuning, the ad account and the game's links: defaults stand for every bad field.
#include <cmath>

#include "game/ads/AdAccount.h"
#include "game/core/GameConstants.h"
#include "game/core/LinksConfig.h"
#include "packages/adsdk/HouseAdConfig.h"
#include "tests/fuzz/FuzzTarget.h"

SIREN_FUZZ_TARGET(adnetwork) {
    // The text is handed over as an owned string and the path is a plain label: no file is opened
    // here, and a config comes back whatever the input holds, so there is no refusal branch.
    const siren::HouseAdConfig cfg = siren::parseHouseAdConfig(std::string(input), "config/adnetwork.json");
    // Each range is tested as a negated "in range" because NaN fails every comparison: fillRate <
    // 0 || fillRate > 1 would let NaN through. Infinity passes latencySeconds >= 0, so that one
    // needs isfinite as well.
    if (!(cfg.fillRate >= 0 && cfg.fillRate <= 1) || !(cfg.latencySeconds >= 0) || !std::isfinite(cfg.latencySeconds))
        siren::fuzz::fail("the ad network's tuning left its ranges");
    for (double cap : cfg.frequencyCapSeconds)
        if (!(cap >= 0) || !std::isfinite(cap)) siren::fuzz::fail("a frequency cap left its range");
}

SIREN_FUZZ_TARGET(adaccount) {
    std::string error;
    auto account = siren::parseAdAccount(std::string(input), "config/ads.json", error);
    if (!account) {
        siren::fuzz::requirePrintable(error, "ad account error");
        return;
    }
    if (!siren::AdAccount::isSdkKeyForm(account->sdkKey) || !siren::AdAccount::isAdUnitForm(account->bannerUnit))
        siren::fuzz::fail("an ad account of the wrong form was accepted");
}

SIREN_FUZZ_TARGET(links) {
    const auto& root = siren::fuzz::freshScratchFolder();
    std::filesystem::create_directories(root / "config");
    siren::fuzz::writeFile(root / "config" / "links.json", input);
    // The loader is given the folder above config, not the file, and its outcome is read back from
    // static link values.
    siren::loadLinksConfig(root);
    if (siren::Links::privacyPolicy.empty() || siren::GameConstants::rateUsLink.empty())
        siren::fuzz::fail("a link was set to an empty address");
}
