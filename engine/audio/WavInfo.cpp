/*
 * Works out how long WAV clips last from their headers and hands the lengths to AudioSource, keyed
 * by file stem. registerClipLengths() lists the folder, readWavInfo() loads each file, and
 * parseWavInfo() walks its chunks until it reaches the sample data. A failure comes back as an
 * empty optional plus a phrase that reads on from the file name in the log line.
 */
#include "engine/audio/WavInfo.h"

#include <algorithm>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/data/AssetFiles.h"

namespace siren {

namespace {
// The top byte is made unsigned before the shift, as 128 or more moved up 24 bits does not fit a
// signed int.
uint32_t le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t le16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }
constexpr uint16_t kFormatPcm = 1, kFormatFloat = 3, kFormatExtensible = 0xFFFE;
} // namespace

float WavInfo::seconds() const {
    // One frame is a sample for every channel: 16-bit stereo gives 2 * 2 = 4 bytes, so 176400 data
    // bytes at 44100 Hz are 44100 frames, or 1 second.
    const int frameBytes = channels * (bitsPerSample / 8);
    // A WavInfo that was never filled in has zeros here; it counts as 0 s instead of dividing by
    // zero.
    if (frameBytes <= 0 || sampleRate <= 0) return 0;
    return float(double(dataBytes / uint32_t(frameBytes)) / sampleRate);
}

std::optional<WavInfo> parseWavInfo(std::string_view bytes, std::string& error) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    if (size < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
        error = "is not a RIFF/WAVE file";
        return std::nullopt;
    }
    WavInfo info;
    bool haveFormat = false;
    std::size_t pos = 12;
    // Walk the chunks; "fmt " must come before "data" in any file SDL can play.
    for (int guard = 0; guard < 64 && size - pos >= 8; ++guard) {
        // The loop condition has made sure of 8 bytes at pos: the id, then the payload size read
        // here.
        const uint32_t chunk = le32(data + pos + 4);
        const std::string_view id = bytes.substr(pos, 4);
        pos += 8;
        if (id == "fmt ") {
            if (chunk < 16 || chunk > 256) {
                error = "has a format chunk of " + std::to_string(chunk) + " bytes";
                return std::nullopt;
            }
            if (size - pos < chunk) break;
            const unsigned char* fmt = data + pos;
            const uint16_t tag = le16(fmt);
            if (tag != kFormatPcm && tag != kFormatFloat && tag != kFormatExtensible) {
                error = "is compressed (format tag " + std::to_string(tag) + "); only PCM or float WAV is read";
                return std::nullopt;
            }
            info.channels = le16(fmt + 2);
            info.sampleRate = int(le32(fmt + 4));
            info.bitsPerSample = le16(fmt + 14);
            if (info.channels < 1 || info.channels > 8 || info.sampleRate < 1000 || info.sampleRate > 384000 ||
                (info.bitsPerSample != 8 && info.bitsPerSample != 16 && info.bitsPerSample != 24 &&
                 info.bitsPerSample != 32)) {
                error = "has an unusable format (" + std::to_string(info.channels) + " channels, " +
                        std::to_string(info.sampleRate) + " Hz, " + std::to_string(info.bitsPerSample) + " bits)";
                return std::nullopt;
            }
            haveFormat = true;
            // Chunks start on even offsets, so a payload of 17 bytes is followed by a pad byte and
            // moves pos by 18.
            pos += chunk + (chunk & 1);
        } else if (id == "data") {
            if (!haveFormat) {
                error = "has its data chunk before the format chunk";
                return std::nullopt;
            }
            // A truncated file plays what it holds: count only the bytes that are there.
            info.dataBytes = uint32_t(std::min<uint64_t>(chunk, size - pos));
            return info;
        } else {
            // Summed in 64 bits: a size of 0xFFFFFFFF plus its pad byte would wrap to 0 in 32 bits
            // and the walk would go on inside the chunk.
            const uint64_t skip = uint64_t(chunk) + (chunk & 1);
            if (skip > size - pos) break;
            pos += std::size_t(skip);
        }
        // The format branch checks for the payload but not its pad byte, so pos can land one past
        // the end; without this stop, size - pos would wrap to a huge number.
        if (pos > size) break;
    }
    error = haveFormat ? "has no data chunk" : "has no format chunk";
    return std::nullopt;
}

std::optional<WavInfo> readWavInfo(const std::filesystem::path& file, std::string& error) {
    std::string bytes;
    if (!readAssetFile(file, bytes, error)) {
        error = "cannot be read (" + error + ")";
        return std::nullopt;
    }
    return parseWavInfo(bytes, error);
}

int registerClipLengths(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::string error;
    if (!listAssetFolder(folder, ".wav", files, error)) {
        Log::warning("sounds: " + error + "; clips count as 1 s long");
        return 0;
    }
    int count = 0;
    for (const auto& p : files) {
        if (auto info = readWavInfo(p, error)) {
            AudioSource::setClipLength(p.stem().string(), info->seconds());
            ++count;
        } else {
            Log::warning("sounds: " + printableForLog(p.string()) + " " + error + "; skipped");
        }
    }
    return count;
}

} // namespace siren
