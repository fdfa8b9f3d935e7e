#pragma once
// Writing the framebuffer to a PNG file, and the names F12 screenshots get.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace siren {

// Writes top-down RGBA rows as a PNG; creates the folder. False with `error` naming the file.
bool writePng(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgba,
              std::string& error);

// dataDir/screenshots/siren-city-YYYYMMDD-HHMMSS[-N].png for the given local time, never an
// existing file.
std::filesystem::path screenshotPath(const std::filesystem::path& dataDir, int year, int month, int day, int hour,
                                     int minute, int second);

} // namespace siren
