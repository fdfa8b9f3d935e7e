// The ad account of ads.json: its forms, and advertising off (not a crash) when it is bad.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "game/GameRuntime.h"
#include "game/ads/AdAccount.h"
#include "game/ads/AdSystem.h"

namespace siren::test {
namespace {

// Builds ad account texts, good and bad, and checks what the parser accepts, what its error
// message says and what happens with no file at all. The texts come from one valid key and one
// template, so a case differs from a good account in a single place. The shipped account goes
// through the same form checks, and the last test goes through the runtime options to see
// advertising switched off.
const std::string kKey = std::string(40, 'A') + "-" + std::string(40, '7') + "-abcd";  // 86

// Leaves out a rewarded interstitial unit, and the text still parses at the end of the bad-field
// test, so that entry is optional.
std::string accountText(const std::string& key, const std::string& banner, const std::string& mrec = "00000000000000d1") {
    return R"({"sdkKey": ")" + key + R"(", "adUnits": {"banner": ")" + banner +
           R"(", "interstitial": "00000000000000a1", "rewarded": "00000000000000c1", "mrec": ")" + mrec + R"("}})";
}

TEST(AdAccountFile, TheGameShipsAnAccountOfTheRightForm) {
    std::string error;
    auto account = loadAdAccount(SIREN_ASSETS, error);
    ASSERT_TRUE(account) << error;
    EXPECT_TRUE(AdAccount::isSdkKeyForm(account->sdkKey));
    for (const std::string* unit : {&account->bannerUnit, &account->interstitialUnit, &account->rewardedUnit,
                                    &account->rewardedInterstitialUnit, &account->mrecUnit})
        EXPECT_TRUE(AdAccount::isAdUnitForm(*unit));
    // The shipped account uses one unit for both rewarded formats; giving them separate units
    // means changing this line.
    EXPECT_EQ(account->rewardedInterstitialUnit, account->rewardedUnit);
}

TEST(AdAccountFile, ABadFieldIsNamedButItsValueNeverShown) {
    struct Case {
        const char* name;
        std::string text;
        const char* field;
        std::string secret;  // must not appear in the message
    };
    // Dropping one character leaves 85, one short of the valid length.
    const std::string shortKey = kKey.substr(1);
    // Each bad value breaks one rule. The key with a blank is 85 + 1 = 86 long, so only its last
    // character is wrong, and the long unit has 18 digits instead of 16. The last case carries a
    // valid key, which must stay out of the message too.
    const Case cases[] = {
        {"not JSON", "{ sdkKey: ", "not valid JSON", ""},
        {"no key", R"({"adUnits": {}})", "'sdkKey'", ""},
        {"short key", accountText(shortKey, "00000000000000b1"), "'sdkKey'", shortKey},
        {"key with a blank", accountText(kKey.substr(0, 85) + " ", "00000000000000b1"), "'sdkKey'", kKey.substr(0, 85)},
        {"upper-case unit", accountText(kKey, "00000000000000B1"), "'adUnits.banner'", "00000000000000B1"},
        {"long unit", accountText(kKey, "00000000000000b1", "00000000000000d1ff"), "'adUnits.mrec'", "00000000000000d1ff"},
        {"no units", R"({"sdkKey": ")" + kKey + R"("})", "'adUnits'", kKey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(parseAdAccount(c.text, "config/ads.json", error));
        EXPECT_NE(error.find("config/ads.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.field), std::string::npos) << error;
        // Searching for an empty string succeeds at position 0, so cases without a secret have to
        // skip this check.
        if (!c.secret.empty()) {
            EXPECT_EQ(error.find(c.secret), std::string::npos) << error;
        }
    }
    std::string error;
    // The unaltered text must parse; otherwise the cases above could fail for a reason other than
    // their bad field.
    EXPECT_TRUE(parseAdAccount(accountText(kKey, "00000000000000b1"), "config/ads.json", error)) << error;
}

TEST(AdAccountFile, AMissingFileTurnsAdvertisingOffWithOneLine) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folder. The
    // config folder exists, but no ads.json is put in it.
    fs::path root = fs::temp_directory_path() / ("siren-noads-" + std::to_string(::getpid()));
    fs::create_directories(root / "config");
    // Has to exist before the setup is made, since the log lines counted below are written during
    // that call.
    LogCapture log;
    RuntimeOptions options;
    options.assetRoot = root;
    AdSystemSetup setup = AdSystemSetup::fromRuntime(options);
    EXPECT_FALSE(setup.account);
    EXPECT_EQ(log.count("ads.json"), 1);
    EXPECT_EQ(log.count("advertising is off"), 1);
    fs::remove_all(root);
}

} // namespace
} // namespace siren::test
