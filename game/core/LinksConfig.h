#pragma once
// The addresses the game opens (store page, developer page, privacy policy), from
// assets/config/links.json; the built-in values of GameConstants stay when the file is missing.
#include <filesystem>
#include <string>

namespace siren {

struct Links {
    static std::string privacyPolicy;
};

// Reads the file; a bad file or field is one log line naming it, and the built-in value stays.
void loadLinksConfig(const std::filesystem::path& assetRoot);

} // namespace siren
