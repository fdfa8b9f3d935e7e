/*
 * Turns ads.json into an account or one error text: the file is read, parsed, and every value
 * checked for its form. The first failure ends the work, so a caller gets a complete account or
 * none.
 */
#include "engine/data/AssetFiles.h"
#include "engine/data/JsonReader.h"
#include "game/ads/AdAccount.h"

namespace siren {

namespace {

// The order fixes the slots of `values` in parseAdAccount: 2 is the rewarded unit, for one. A
// reorder here alone would swap units unnoticed, since all four pass the same form check.
const char* kUnitFields[] = {"banner", "interstitial", "rewarded", "mrec"};

} // namespace

bool AdAccount::isSdkKeyForm(std::string_view key) {
    if (key.size() != 86) return false;
    for (char c : key) {
        // Spelled-out ranges accept ASCII only, whatever the locale, which std::isalnum would not
        // promise.
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
        if (!ok) return false;
    }
    return true;
}

bool AdAccount::isAdUnitForm(std::string_view unit) {
    if (unit.size() != 16) return false;
    for (char c : unit) {
        // Capitals are refused: "0123456789abcdef" passes, "0123456789ABCDEF" does not.
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

// Account values are secrets of a kind: messages name the field and what is wrong with its form,
// never the value.
std::optional<AdAccount> parseAdAccount(const std::string& text, const std::string& fileName, std::string& error) {
    JsonFile file(fileName);
    // The root is looked at only once the text has parsed; either failure is reported through
    // firstError().
    if (!file.parse(text) || !file.root().expectObject()) {
        error = file.firstError();
        return std::nullopt;
    }
    const JsonField root = file.root();
    AdAccount account;
    auto key = root["sdkKey"].required().text();
    if (!key) {
        error = file.firstError();
        return std::nullopt;
    }
    account.sdkKey = *key;
    if (!AdAccount::isSdkKeyForm(account.sdkKey)) {
        error = fileName + ": field 'sdkKey' is not 86 letters, digits or '-'";
        return std::nullopt;
    }
    const JsonField units = root["adUnits"];
    if (!units.required().expectObject()) {
        error = file.firstError();
        return std::nullopt;
    }
    std::string values[4];
    for (int i = 0; i < 4; ++i) {
        const JsonField unit = units[kUnitFields[i]];
        auto value = unit.required().text();
        if (!value) {
            error = file.firstError();
            return std::nullopt;
        }
        values[i] = *value;
        if (!AdAccount::isAdUnitForm(values[i])) {
            // The field is named by its path, as it sits inside "adUnits"; the value stays out of
            // the message.
            error = fileName + ": field '" + unit.path() + "' is not 16 lowercase hexadecimal digits";
            return std::nullopt;
        }
    }
    account.bannerUnit = values[0];
    account.interstitialUnit = values[1];
    account.rewardedUnit = values[2];
    account.rewardedInterstitialUnit = values[2];
    account.mrecUnit = values[3];
    return account;
}

std::optional<AdAccount> loadAdAccount(const std::filesystem::path& assetRoot, std::string& error) {
    const std::filesystem::path file = assetRoot / "config" / "ads.json";
    std::string text, readError;
    if (!readAssetFile(file, text, readError)) {
        error = readError;
        return std::nullopt;
    }
    // The full path serves as the file name in messages, so a form error shows which ads.json was
    // read.
    return parseAdAccount(text, file.string(), error);
}

} // namespace siren
