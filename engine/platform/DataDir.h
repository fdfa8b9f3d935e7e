#pragma once
// Where the game keeps its files on the desktop, after the XDG base directory rules.
#include <filesystem>
#include <optional>
#include <string>

namespace siren {

// The data folder (preferences, analytics): `override` (--data-dir) when given and not empty, made
// absolute; else $XDG_DATA_HOME/siren-city when XDG_DATA_HOME is set, non-empty and absolute; else
// $HOME/.local/share/siren-city. Nothing is created.
std::filesystem::path resolveDataDir(const std::optional<std::string>& override = std::nullopt);

// The same for settings: $XDG_CONFIG_HOME/siren-city, else $HOME/.config/siren-city.
std::filesystem::path resolveConfigDir(const std::optional<std::string>& override = std::nullopt);

// $HOME when it is set and absolute, else the account's home folder from the user database, else
// the temporary folder.
std::filesystem::path homeDir();

} // namespace siren
