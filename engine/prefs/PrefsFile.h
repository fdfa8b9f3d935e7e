#pragma once
// File steps behind PreferenceStore: durable writes, setting a bad file aside (reads go through
// readRegularFile). POSIX calls only, so each failure carries its errno for the log line.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/data/FileRead.h"

namespace siren::prefsfile {

// Creates or truncates `file`, writes all of `data`, fsyncs and closes it. Returns 0 or the errno.
// On failure the partial file is removed.
int writeDurably(const std::filesystem::path& file, std::string_view data);

// Makes `backup` a complete copy of `file`, atomically: a hard link renamed into place, or a
// flushed copy where the file system has no hard links. Returns 0 or the errno.
int replaceBackup(const std::filesystem::path& file, const std::filesystem::path& backup);

// Returns 0 or the errno; file systems that cannot flush a folder count as success.
int fsyncFolder(const std::filesystem::path& folder);

// Renames `file` to "<file>.broken-<UTC time>" (with "-2", "-3"... if taken; an existing file is
// never replaced). Returns the new path, or nothing with `error` set.
std::optional<std::filesystem::path> setAside(const std::filesystem::path& file, std::string& error);

// "No space left on device (errno 28)"
using siren::errnoText;

// The folder holding `file` ("." for a bare file name).
std::filesystem::path folderOf(const std::filesystem::path& file);

} // namespace siren::prefsfile
