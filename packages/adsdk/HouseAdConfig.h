#pragma once
// Tuning and inventory of the house ad network, read from assets/config/adnetwork.json.
// Every field has a built-in default; a missing or broken field costs one log line naming the
// file and the field, never the start of the game.

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "packages/adsdk/AdNetwork.h"

namespace siren {

// One poster of our own: the game's vehicles and city, drawn by the renderer from these values.
struct HouseAd {
    std::string id;
    std::string title;
    std::string tagline;
    AdColor background{0.05f, 0.10f, 0.25f, 1.0f};
    AdColor foreground{1.0f, 1.0f, 1.0f, 1.0f};
    std::string vehicle;  // empty when the poster shows no vehicle
};

struct HouseAdConfig {
    double fillRate = 1.0;        // chance 0..1 that a load request is filled
    double latencySeconds = 0.5;  // real seconds from a request to its answer
    int failCode = AdError::None; // non-zero: every load fails with this code
    // Minimum real seconds between two shows of one format, indexed by FullScreenFormat.
    std::array<double, 3> frequencyCapSeconds{30.0, 0.0, 0.0};
    double rewardedWatchSeconds = 5.0;  // a rewarded format pays after this much viewing
    double bannerRefreshSeconds = 30.0; // a visible banner/MREC loads a new poster this often; 0 = never
    AdReward reward{"coins", 1};
    std::vector<HouseAd> inventory;

    // The values above with the built-in inventory.
    static HouseAdConfig defaults();
};

// Parses a config text. fileName is only used in log lines.
HouseAdConfig parseHouseAdConfig(const std::string& text, const std::string& fileName);
// Reads and parses a file; a file that cannot be read gives the defaults and one log line.
HouseAdConfig loadHouseAdConfig(const std::filesystem::path& path);

}  // namespace siren
