#pragma once
// The game's account with the ad network: the SDK key and one ad unit per format. The values
// live in assets/config/ads.json and nowhere else; they are never logged (log the format name).
//
//   { "sdkKey": "<86 letters, digits or '-'>",
//     "adUnits": { "banner": "<16 lowercase hex>", "interstitial": "...", "rewarded": "...",
//                  "mrec": "..." } }
//
// The rewarded interstitial uses the rewarded unit: both formats name the same slot.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace siren {

struct AdAccount {
    std::string sdkKey;
    std::string bannerUnit;
    std::string interstitialUnit;
    std::string rewardedUnit;
    std::string rewardedInterstitialUnit;  // always the rewarded unit
    std::string mrecUnit;

    static bool isSdkKeyForm(std::string_view key);   // 86 of [A-Za-z0-9-]
    static bool isAdUnitForm(std::string_view unit);  // 16 of [0-9a-f]
};

// Parses the text of ads.json. Empty when a field is missing or malformed; then `error` names
// the file and the field (never a value).
std::optional<AdAccount> parseAdAccount(const std::string& text, const std::string& fileName, std::string& error);
// Reads assetRoot/config/ads.json.
std::optional<AdAccount> loadAdAccount(const std::filesystem::path& assetRoot, std::string& error);

} // namespace siren
