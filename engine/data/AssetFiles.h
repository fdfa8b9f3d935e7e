#pragma once
// The one way the engine and the game read their assets (scenes, templates, the city map,
// materials, vehicles, sounds, configuration). Every asset read goes through these functions, so a
// port that keeps its assets inside the application package (Android's asset manager) replaces this
// one file and nothing else.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace siren {

// No asset of ours comes near this; a larger file is refused rather than read into memory.
inline constexpr std::size_t kMaxAssetBytes = 64u * 1024u * 1024u;

// Names of scenes, templates and vehicles as content gives them: letters, digits, '_' and '-', so
// that a name can never reach outside its folder.
bool isPlainAssetName(std::string_view name);
inline constexpr const char* kPlainAssetNameRule = "letters, digits, _ and - only";

// Reads a whole asset file. False with `error` naming the file and what is wrong.
bool readAssetFile(const std::filesystem::path& file, std::string& out, std::string& error);
// Whether an asset file exists (a regular file).
bool assetExists(const std::filesystem::path& file);
// The asset files directly in `folder` whose names end in `extension` (".wav"), sorted by name.
// False with `error` when the folder cannot be listed.
bool listAssetFolder(const std::filesystem::path& folder, std::string_view extension,
                     std::vector<std::filesystem::path>& out, std::string& error);

} // namespace siren
