#pragma once
// Replay files: a compact binary form of a Replay (little-endian; counts and frame steps as
// variable-length numbers, so a frame without news costs nothing), led by a mark, the format and
// the game's version, and closed by a CRC-32 of everything before it.
//
// A file that is not a replay, one made by another version of the game or in another format, and
// a damaged one (cut short, changed, or holding what no recording writes) are all refused with a
// message that says which and why.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "game/replay/Replay.h"

namespace siren {

// A run of hours is a few hundred KB; anything near this is not ours.
inline constexpr std::size_t kMaxReplayBytes = 64u * 1024u * 1024u;
// Each text in a replay (a path, a command, a stored text) is at most this long.
inline constexpr std::size_t kMaxReplayText = 64u * 1024u;

std::string encodeReplay(const Replay& replay);
// False with `error` saying what is wrong (without the file's name).
bool decodeReplay(std::string_view bytes, Replay& out, std::string& error);
// Through the engine's file reader. False with `error` = "FILE: what is wrong".
bool readReplayFile(const std::filesystem::path& file, Replay& out, std::string& error);

// The game version a program plays replays of (its own).
const char* replayGameVersion();

} // namespace siren
