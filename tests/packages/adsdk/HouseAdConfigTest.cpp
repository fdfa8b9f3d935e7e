// Reading assets/config/adnetwork.json: good values taken, bad ones named and replaced by defaults.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "packages/adsdk/HouseAdConfig.h"

namespace siren {
namespace {

// Guards the real asset against typos: an unknown or bad field would log a line and fail here.
TEST(HouseAdConfig, ShippedConfigReadsWithoutAComplaint) {
    LogCapture capture;
    HouseAdConfig cfg = loadHouseAdConfig(std::filesystem::path(SIREN_ASSETS) / "config/adnetwork.json");
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(capture.lines().empty()) << capture.lines().front();
    EXPECT_FALSE(cfg.inventory.empty());
    for (const HouseAd& ad : cfg.inventory) {
        EXPECT_FALSE(ad.id.empty());
        EXPECT_FALSE(ad.title.empty());
    }
}

// The values are chosen to be told apart from one another, and the silent log shows that none was
// refused on the way.
TEST(HouseAdConfig, TakesEveryFieldGiven) {
    LogCapture capture;
    HouseAdConfig cfg = parseHouseAdConfig(R"({
        "fillRate": 0.25, "latencySeconds": 2, "failCode": -3,
        "frequencyCapSeconds": {"interstitial": 10, "rewarded": 4},
        "rewardedWatchSeconds": 8, "bannerRefreshSeconds": 0,
        "reward": {"label": "gift", "amount": 3},
        "inventory": [{"id": "a", "title": "A", "tagline": "t", "background": "#ff000080",
                       "foreground": "#00ff00", "vehicle": "Van"}]
    })", "test.json");
    EXPECT_TRUE(capture.lines().empty());
    EXPECT_DOUBLE_EQ(cfg.fillRate, 0.25);
    EXPECT_DOUBLE_EQ(cfg.latencySeconds, 2.0);
    EXPECT_EQ(cfg.failCode, -3);
    EXPECT_DOUBLE_EQ(cfg.frequencyCapSeconds[0], 10.0);
    EXPECT_DOUBLE_EQ(cfg.frequencyCapSeconds[1], 4.0);
    // The JSON gives caps for interstitial and rewarded only, so the third slot, rewarded
    // interstitial, stays at no cap.
    EXPECT_DOUBLE_EQ(cfg.frequencyCapSeconds[2], 0.0);
    EXPECT_DOUBLE_EQ(cfg.rewardedWatchSeconds, 8.0);
    // Zero is a legal refresh time and must be kept, not treated as a missing value.
    EXPECT_DOUBLE_EQ(cfg.bannerRefreshSeconds, 0.0);
    EXPECT_EQ(cfg.reward.label, "gift");
    EXPECT_EQ(cfg.reward.amount, 3);
    ASSERT_EQ(cfg.inventory.size(), 1u);
    const HouseAd& ad = cfg.inventory[0];
    EXPECT_EQ(ad.vehicle, "Van");
    EXPECT_FLOAT_EQ(ad.background.r, 1.0f);
    // Eight digits carry alpha last: 80 in hex is 128, so 128/255, about 0.502. The six-digit
    // foreground below has no alpha part and comes out opaque.
    EXPECT_NEAR(ad.background.a, 128.0f / 255.0f, 1e-6);
    EXPECT_FLOAT_EQ(ad.foreground.g, 1.0f);
    EXPECT_FLOAT_EQ(ad.foreground.a, 1.0f);
}

struct BadCase {
    const char* name;
    const char* json;
    const char* mentions;  // the field (and entry) the log line must name
};

class HouseAdConfigBadField : public ::testing::TestWithParam<BadCase> {};

// One mistake must cost exactly one line and leave the numeric settings as they were. The
// inventory is not compared, because some cases rightly end with entries of their own.
TEST_P(HouseAdConfigBadField, LogsOneLineNamingFileAndFieldAndKeepsTheDefault) {
    const BadCase& c = GetParam();
    const HouseAdConfig defaults = HouseAdConfig::defaults();
    LogCapture capture;
    HouseAdConfig cfg = parseHouseAdConfig(c.json, "cfg/adnetwork.json");
    // Must stop the test on failure, since the next line reads the first entry.
    ASSERT_EQ(capture.lines().size(), 1u);
    const std::string& line = capture.lines()[0];
    EXPECT_NE(line.find("cfg/adnetwork.json"), std::string::npos) << line;
    EXPECT_NE(line.find(c.mentions), std::string::npos) << line;
    EXPECT_DOUBLE_EQ(cfg.fillRate, defaults.fillRate);
    EXPECT_DOUBLE_EQ(cfg.latencySeconds, defaults.latencySeconds);
    EXPECT_EQ(cfg.failCode, defaults.failCode);
    EXPECT_EQ(cfg.frequencyCapSeconds, defaults.frequencyCapSeconds);
}

// A sole entry that gets skipped logs a second line for the fallback, so EntryWithoutId adds a
// good entry to stay at one. EntryBadColour has a single entry and still expects one line: a bad
// colour does not cost the entry. Field names are case-sensitive, as 'fillrate' shows. The last
// argument makes the case name part of the test name, so names must be unique and hold letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, HouseAdConfigBadField,
    ::testing::Values(
        BadCase{"NotJson", "{ fillRate: ", "not valid JSON"},
        BadCase{"NotAnObject", "[1, 2]", "top level"},
        BadCase{"FillAboveOne", R"({"fillRate": 1.5})", "'fillRate'"},
        BadCase{"FillAsText", R"({"fillRate": "full"})", "'fillRate'"},
        BadCase{"NegativeLatency", R"({"latencySeconds": -1})", "'latencySeconds'"},
        BadCase{"FractionalFailCode", R"({"failCode": 2.5})", "'failCode'"},
        BadCase{"CapUnknownFormat", R"({"frequencyCapSeconds": {"banner": 5}})", "'frequencyCapSeconds.banner'"},
        BadCase{"CapNegative", R"({"frequencyCapSeconds": {"interstitial": -5}})",
                "'frequencyCapSeconds.interstitial'"},
        BadCase{"UnknownField", R"({"fillrate": 0.5})", "'fillrate'"},
        BadCase{"InventoryNotAList", R"({"inventory": {}})", "'inventory'"},
        BadCase{"EntryWithoutId", R"({"inventory": [{"title": "T"}, {"id": "b", "title": "B"}]})",
                "'inventory[0].id': missing"},
        BadCase{"EntryDuplicateId",
                R"({"inventory": [{"id": "a", "title": "A"}, {"id": "a", "title": "B"}]})",
                "'inventory[1].id': the id \"a\" is already used by inventory[0]"},
        BadCase{"EntryBadColour",
                R"({"inventory": [{"id": "a", "title": "A", "background": "red"}]})",
                "'inventory[0].background'"}),
    [](const auto& c) { return std::string(c.param.name); });

// The first entry lacks an id and the third a title, which gives the two lines; the good one
// between them shows that reading goes on after a skipped entry.
TEST(HouseAdConfig, BrokenEntriesAreSkippedGoodOnesKept) {
    LogCapture capture;
    HouseAdConfig cfg = parseHouseAdConfig(
        R"({"inventory": [{"title": "no id"}, {"id": "b", "title": "B"}, {"id": "c"}]})", "f.json");
    ASSERT_EQ(cfg.inventory.size(), 1u);
    EXPECT_EQ(cfg.inventory[0].id, "b");
    EXPECT_EQ(capture.lines().size(), 2u);
}

// The id is a number where text is needed, so the list ends up empty through errors, not by
// choice.
TEST(HouseAdConfig, InventoryWithNoUsableEntryFallsBackToTheBuiltInOne) {
    LogCapture capture;
    HouseAdConfig cfg = parseHouseAdConfig(R"({"inventory": [{"id": 3}]})", "f.json");
    EXPECT_EQ(cfg.inventory.size(), HouseAdConfig::defaults().inventory.size());
    EXPECT_EQ(capture.lines().size(), 2u);  // the entry, then the fallback
    EXPECT_TRUE(capture.contains("built-in inventory"));
}

// The counterpart to the fallback above: a list written as empty is a decision to have no ads, so
// the built-in entries must not replace it.
TEST(HouseAdConfig, ExplicitlyEmptyInventoryIsKept) {
    HouseAdConfig cfg = parseHouseAdConfig(R"({"inventory": []})", "f.json");
    EXPECT_TRUE(cfg.inventory.empty());
}

// The line has to carry the full path, so that whoever reads the log knows where the file was
// looked for.
TEST(HouseAdConfig, MissingFileGivesDefaultsAndOneLine) {
    LogCapture capture;
    HouseAdConfig cfg = loadHouseAdConfig("/nonexistent/adnetwork.json");
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_NE(capture.lines()[0].find("/nonexistent/adnetwork.json"), std::string::npos);
    EXPECT_EQ(cfg.inventory.size(), HouseAdConfig::defaults().inventory.size());
}

}  // namespace
}  // namespace siren
