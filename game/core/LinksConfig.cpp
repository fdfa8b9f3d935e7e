#include "game/core/LinksConfig.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/scene/SceneLoader.h"
#include "game/core/GameConstants.h"

namespace siren {

std::string Links::privacyPolicy = "https://siren-city.example/privacy";

void loadLinksConfig(const std::filesystem::path& assetRoot) {
    auto file = assetRoot / "config" / "links.json";
    std::string text, err;
    if (!readAssetFile(file, text, err)) {
        Log::warning("config/links.json: " + err + "; using the built-in addresses");
        return;
    }
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::warning("config/links.json: not a JSON object; using the built-in addresses");
        return;
    }
    auto read = [&](const char* key, std::string& into) {
        if (!j.contains(key)) return;
        if (!j[key].is_string() || j[key].get<std::string>().empty()) {
            Log::warning(std::string("config/links.json: field '") + key + "' must be a non-empty text; using the built-in value");
            return;
        }
        into = j[key].get<std::string>();
    };
    read("packageName", GameConstants::packageName);
    read("rateUsLink", GameConstants::rateUsLink);
    read("moreAppsLink", GameConstants::moreAppsLink);
    read("privacyPolicy", Links::privacyPolicy);
}

} // namespace siren
