#pragma once
// Reads the header of a WAV file, without decoding it: enough to know a clip's length when no
// sound device is there (headless runs, tests) and to check the generated sounds.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace siren {

struct WavInfo {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    uint32_t dataBytes = 0;
    float seconds() const;
};

// Nothing with `error` set when the file is missing, truncated or not PCM/float WAV. Read through
// the asset reader.
std::optional<WavInfo> readWavInfo(const std::filesystem::path& file, std::string& error);
// The same for the bytes of a whole file; `error` completes "<file> ...".
std::optional<WavInfo> parseWavInfo(std::string_view bytes, std::string& error);

// Registers AudioSource::setClipLength for every NAME.wav in `folder`. A bad file gets one log line
// naming it and is skipped. Returns how many clips were registered.
int registerClipLengths(const std::filesystem::path& folder);

} // namespace siren
