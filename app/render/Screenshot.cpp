/*
 * Turns RGBA pixels into an opaque PNG on disk, and picks unused, time-stamped names for such
 * pictures. The naming half only looks at the disk; the folder is made when the picture is
 * written.
 */
#include "app/render/Screenshot.h"

#include <cstdio>
#include <stb_image_write.h>

#include "engine/prefs/PrefsFile.h"

namespace siren {

bool writePng(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgba,
              std::string& error) {
    // The sign checks come first because a negative size would turn huge as size_t. Extra bytes at
    // the end are ignored.
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) {
        error = file.string() + ": no picture to write";
        return false;
    }
    std::error_code ec;
    // A bare file name has no parent to create, and a folder that already exists leaves ec clear.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
        error = file.parent_path().string() + ": cannot create the folder: " + ec.message();
        return false;
    }
    // Opaque output: the framebuffer's alpha is whatever the last blend left there.
    std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
    // Pixel 2, for example, moves from bytes 8-10 to bytes 6-8; its alpha, byte 11, is dropped.
    for (size_t i = 0, n = size_t(width) * size_t(height); i < n; ++i)
        for (int k = 0; k < 3; ++k) rgb[i * 3 + size_t(k)] = rgba[i * 4 + size_t(k)];
    // Encoded in memory and written by us: stb's own fopen would leave the file open across an exec.
    std::string png;
    // Appends, so the encoder may deliver its output in several pieces.
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
    };
    if (!stbi_write_png_to_func(append, &png, width, height, 3, rgb.data(), width * 3)) {
        error = file.string() + ": cannot be encoded";
        return false;
    }
    if (int err = prefsfile::writeDurably(file, png); err != 0) {
        error = file.string() + ": cannot be written: " + errnoText(err);
        return false;
    }
    return true;
}

std::filesystem::path screenshotPath(const std::filesystem::path& dataDir, int year, int month, int day, int hour,
                                     int minute, int second) {
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "siren-city-%04d%02d%02d-%02d%02d%02d", year, month, day, hour, minute, second);
    std::filesystem::path dir = dataDir / "screenshots";
    std::filesystem::path p = dir / (std::string(stamp) + ".png");
    std::error_code ec;
    // A second picture within the same second gets "-2", a third "-3".
    for (int n = 2; std::filesystem::exists(p, ec); ++n) p = dir / (std::string(stamp) + "-" + std::to_string(n) + ".png");
    return p;
}

} // namespace siren
