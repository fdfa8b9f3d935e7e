#pragma once
// Reads a whole WAV file into a Sound: 16-bit PCM or 32-bit float, any channel count and rate.
#include <filesystem>
#include <string>

#include "tools/sound-analysis/SoundAnalysis.h"

namespace siren::sound {

// False with `error` ("FILE: what is wrong") when the file cannot be read or is another format.
bool readWavFile(const std::filesystem::path& file, Sound& out, std::string& error);

} // namespace siren::sound
