/*
 * Checks names given by content, reads asset files whole within the size limit, and lists folders.
 * Reading is left to readRegularFile, whose status is turned into one error text here. Paths pass
 * through printableForLog before they enter a message, and file system failures come back as false
 * through error codes.
 */
#include "engine/data/AssetFiles.h"

#include <algorithm>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/data/FileRead.h"

namespace siren {

bool isPlainAssetName(std::string_view name) {
    if (name.empty() || name.size() > 128) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return false;
    return true;
}

bool readAssetFile(const std::filesystem::path& file, std::string& out, std::string& error) {
    FileReadResult r = readRegularFile(file, kMaxAssetBytes);
    const std::string name = printableForLog(file.string());
    switch (r.status) {
    case FileReadResult::Status::Ok: out = std::move(r.text); return true;
    case FileReadResult::Status::Missing: error = "cannot read " + name + ": no such file"; return false;
    // Unreadable and Refused bring an r.error that completes the sentence after the file name;
    // Missing leaves it empty and so has its own case.
    default: error = name + " " + r.error; return false;
    }
}

bool assetExists(const std::filesystem::path& file) {
    std::error_code ec;
    return std::filesystem::is_regular_file(file, ec);
}

bool listAssetFolder(const std::filesystem::path& folder, std::string_view extension,
                     std::vector<std::filesystem::path>& out, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    out.clear();
    if (!fs::is_directory(folder, ec)) {
        error = "the folder " + printableForLog(folder.string()) + " does not exist";
        return false;
    }
    // A failed step sets ec and ends the loop, so ec has to be looked at again afterwards.
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        if (it->path().extension() == extension) out.push_back(it->path());
    if (ec) {
        error = "the folder " + printableForLog(folder.string()) + " cannot be listed: " + ec.message();
        return false;
    }
    // Directory iteration has no fixed order; sorting makes the list repeatable.
    std::sort(out.begin(), out.end());
    return true;
}

} // namespace siren
