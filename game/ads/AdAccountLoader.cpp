#include <nlohmann/json.hpp>

#include "engine/scene/SceneLoader.h"
#include "game/ads/AdAccount.h"

namespace siren {

using json = nlohmann::json;

namespace {

const char* kUnitFields[] = {"banner", "interstitial", "rewarded", "mrec"};

} // namespace

bool AdAccount::isSdkKeyForm(std::string_view key) {
    if (key.size() != 86) return false;
    for (char c : key) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
        if (!ok) return false;
    }
    return true;
}

bool AdAccount::isAdUnitForm(std::string_view unit) {
    if (unit.size() != 16) return false;
    for (char c : unit) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

std::optional<AdAccount> parseAdAccount(const std::string& text, const std::string& fileName, std::string& error) {
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = fileName + ": not a JSON object";
        return std::nullopt;
    }
    AdAccount account;
    if (!j.contains("sdkKey") || !j["sdkKey"].is_string()) {
        error = fileName + ": field 'sdkKey' is missing or not a text";
        return std::nullopt;
    }
    account.sdkKey = j["sdkKey"].get<std::string>();
    if (!AdAccount::isSdkKeyForm(account.sdkKey)) {
        error = fileName + ": field 'sdkKey' is not 86 letters, digits or '-'";
        return std::nullopt;
    }
    if (!j.contains("adUnits") || !j["adUnits"].is_object()) {
        error = fileName + ": field 'adUnits' is missing or not an object";
        return std::nullopt;
    }
    const json& units = j["adUnits"];
    std::string values[4];
    for (int i = 0; i < 4; ++i) {
        const std::string field = std::string("adUnits.") + kUnitFields[i];
        if (!units.contains(kUnitFields[i]) || !units[kUnitFields[i]].is_string()) {
            error = fileName + ": field '" + field + "' is missing or not a text";
            return std::nullopt;
        }
        values[i] = units[kUnitFields[i]].get<std::string>();
        if (!AdAccount::isAdUnitForm(values[i])) {
            error = fileName + ": field '" + field + "' is not 16 lowercase hexadecimal digits";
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
    return parseAdAccount(text, file.string(), error);
}

} // namespace siren
