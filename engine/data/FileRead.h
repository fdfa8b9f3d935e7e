#pragma once
// Bounded reads of one regular file: the preference store, the settings, automation scripts and the
// asset reader all read through here. The file is opened without blocking and examined before a
// byte is read, so a named pipe, a device or a folder at the path is refused at once instead of
// hanging or filling the memory, and the descriptor is never inherited by a program we start.
#include <cstddef>
#include <filesystem>
#include <string>

namespace siren {

struct FileReadResult {
    enum class Status {
        Ok,         // `text` holds the whole file
        Missing,    // the file (or its folder) does not exist
        Unreadable, // it exists but could not be opened or read (permissions, I/O error)
        Refused,    // not a regular file, or larger than the limit
    };
    Status status = Status::Missing;
    std::string text;
    std::string error; // Unreadable, Refused: completes "<file> ...", e.g. "is a folder, not a regular file"
    bool ok() const { return status == Status::Ok; }
};

FileReadResult readRegularFile(const std::filesystem::path& file, std::size_t maxBytes);

// "No space left on device (errno 28)"
std::string errnoText(int err);

} // namespace siren
