#include "engine/audio/WavInfo.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"

namespace siren {

namespace {
uint32_t le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t le16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }
constexpr uint16_t kFormatPcm = 1, kFormatFloat = 3, kFormatExtensible = 0xFFFE;
} // namespace

float WavInfo::seconds() const {
    const int frameBytes = channels * (bitsPerSample / 8);
    if (frameBytes <= 0 || sampleRate <= 0) return 0;
    return float(double(dataBytes / uint32_t(frameBytes)) / sampleRate);
}

std::optional<WavInfo> readWavInfo(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot be opened";
        return std::nullopt;
    }
    std::array<unsigned char, 12> riff{};
    if (!in.read(reinterpret_cast<char*>(riff.data()), riff.size()) ||
        !std::equal(riff.begin(), riff.begin() + 4, "RIFF") || !std::equal(riff.begin() + 8, riff.end(), "WAVE")) {
        error = "is not a RIFF/WAVE file";
        return std::nullopt;
    }
    WavInfo info;
    bool haveFormat = false;
    // Walk the chunks; "fmt " must come before "data" in any file SDL can play.
    for (int guard = 0; guard < 64; ++guard) {
        std::array<unsigned char, 8> head{};
        if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) break;
        const uint32_t size = le32(head.data() + 4);
        const std::string id(reinterpret_cast<const char*>(head.data()), 4);
        if (id == "fmt ") {
            if (size < 16 || size > 256) {
                error = "has a format chunk of " + std::to_string(size) + " bytes";
                return std::nullopt;
            }
            std::vector<unsigned char> fmt(size);
            if (!in.read(reinterpret_cast<char*>(fmt.data()), size)) break;
            const uint16_t tag = le16(fmt.data());
            if (tag != kFormatPcm && tag != kFormatFloat && tag != kFormatExtensible) {
                error = "is compressed (format tag " + std::to_string(tag) + "); only PCM or float WAV is read";
                return std::nullopt;
            }
            info.channels = le16(fmt.data() + 2);
            info.sampleRate = int(le32(fmt.data() + 4));
            info.bitsPerSample = le16(fmt.data() + 14);
            if (info.channels < 1 || info.channels > 8 || info.sampleRate < 1000 || info.sampleRate > 384000 ||
                (info.bitsPerSample != 8 && info.bitsPerSample != 16 && info.bitsPerSample != 24 &&
                 info.bitsPerSample != 32)) {
                error = "has an unusable format (" + std::to_string(info.channels) + " channels, " +
                        std::to_string(info.sampleRate) + " Hz, " + std::to_string(info.bitsPerSample) + " bits)";
                return std::nullopt;
            }
            haveFormat = true;
            if (size & 1) in.seekg(1, std::ios::cur);
        } else if (id == "data") {
            if (!haveFormat) {
                error = "has its data chunk before the format chunk";
                return std::nullopt;
            }
            // A truncated file plays what it holds: count only the bytes that are there.
            const auto here = in.tellg();
            in.seekg(0, std::ios::end);
            const auto end = in.tellg();
            const uint64_t present = end > here ? uint64_t(end - here) : 0;
            info.dataBytes = uint32_t(std::min<uint64_t>(size, present));
            return info;
        } else {
            in.seekg(std::streamoff(size) + (size & 1), std::ios::cur);
        }
    }
    error = haveFormat ? "has no data chunk" : "has no format chunk";
    return std::nullopt;
}

int registerClipLengths(const std::filesystem::path& folder) {
    std::error_code ec;
    int count = 0;
    if (!std::filesystem::is_directory(folder, ec)) {
        Log::warning("sounds: the folder " + folder.string() + " does not exist; clips count as 1 s long");
        return 0;
    }
    for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        const auto& p = it->path();
        if (p.extension() != ".wav") continue;
        std::string error;
        if (auto info = readWavInfo(p, error)) {
            AudioSource::setClipLength(p.stem().string(), info->seconds());
            ++count;
        } else {
            Log::warning("sounds: " + p.string() + " " + error + "; skipped");
        }
    }
    return count;
}

} // namespace siren
