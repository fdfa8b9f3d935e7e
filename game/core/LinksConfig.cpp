/*
 * Overrides the built-in package name and links with those from the asset folder. The targets are
 * plain statics that start with usable values, so each failure simply leaves them untouched.
 */
#include "game/core/LinksConfig.h"

#include "engine/core/Log.h"
#include "engine/data/JsonReader.h"
#include "game/core/GameConstants.h"

namespace siren {

std::string Links::privacyPolicy = "https://siren-city.example/privacy";

void loadLinksConfig(const std::filesystem::path& assetRoot) {
    JsonFile file("config/links.json");
    if (!file.loadAsset(assetRoot / "config" / "links.json")) {
        Log::warning(file.firstError() + "; using the built-in addresses");
        return;
    }
    const JsonField root = file.root();
    if (!root.expectObject()) {
        Log::warning(file.firstError() + "; using the built-in addresses");
        return;
    }
    // Each field stands alone: a bad one does not stop the rest. Comparing the problem count
    // before and after tells whether this read reported something new; if it did not, the built-in
    // value stays without a log line.
    auto read = [&](const char* key, std::string& into) {
        const std::size_t before = file.problems().size();
        if (auto v = root[key].nonEmptyText()) into = *v;
        else if (file.problems().size() > before) Log::warning(file.message(file.problems().back()) + "; using the built-in value");
    };
    read("packageName", GameConstants::packageName);
    read("rateUsLink", GameConstants::rateUsLink);
    read("moreAppsLink", GameConstants::moreAppsLink);
    read("privacyPolicy", Links::privacyPolicy);
}

} // namespace siren
