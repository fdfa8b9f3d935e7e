/*
 * Loads the whole file into memory, checks the RIFF/WAVE header, then walks the chunks in file
 * order. The format chunk fills in the rate, channels and sample type that the data chunk needs,
 * so it has to come first; the first data chunk ends the walk, with samples or with an error.
 * Other chunks are stepped over.
 */
#include "tools/sound-analysis/WavFile.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace siren::sound {

namespace {
// Little-endian, whatever the host's order. Going through uint8_t stops bytes of 0x80 and up from
// sign-extending over the others. Callers check the bounds.
uint32_t u32At(const std::string& b, size_t i) {
    return uint32_t(uint8_t(b[i])) | uint32_t(uint8_t(b[i + 1])) << 8 | uint32_t(uint8_t(b[i + 2])) << 16 |
           uint32_t(uint8_t(b[i + 3])) << 24;
}
uint16_t u16At(const std::string& b, size_t i) { return uint16_t(uint8_t(b[i]) | uint8_t(b[i + 1]) << 8); }
} // namespace

bool readWavFile(const std::filesystem::path& file, Sound& out, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be opened";
        return false;
    }
    const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
        error = file.string() + ": not a RIFF/WAVE file";
        return false;
    }
    int format = 0, bits = 0;
    out = Sound{};
    for (size_t at = 12; at + 8 <= b.size();) {
        const std::string id = b.substr(at, 4);
        const size_t size = u32At(b, at + 4), body = at + 8;
        if (id == "fmt " && size >= 16 && body + 16 <= b.size()) {
            format = u16At(b, body);
            out.channels = u16At(b, body + 2);
            out.rate = int(u32At(b, body + 4));
            bits = u16At(b, body + 14);
            // The extensible header keeps the actual format code at offset 24, so such files pass
            // the same test below as plain ones.
            if (format == 0xFFFE && size >= 26 && body + 26 <= b.size()) format = u16At(b, body + 24);
        } else if (id == "data") {
            const bool pcm16 = format == 1 && bits == 16, float32 = format == 3 && bits == 32;
            if (!(pcm16 || float32) || out.channels < 1 || out.rate < 1) {
                error = file.string() + ": only 16-bit PCM and 32-bit float WAV are read (format " +
                        std::to_string(format) + ", " + std::to_string(bits) + " bits)";
                return false;
            }
            // The loop condition guarantees body <= b.size(), so the subtraction cannot wrap. A
            // trailing partial sample is dropped: 7 bytes of 16-bit data give 3 samples.
            const size_t bytes = std::min(size, b.size() - body); // a cut-off file keeps what it has
            const size_t width = pcm16 ? 2 : 4;
            out.samples.resize(bytes / width);
            for (size_t i = 0; i < out.samples.size(); ++i) {
                if (pcm16) {
                    out.samples[i] = float(int16_t(u16At(b, body + i * 2))) / 32768.0f;
                } else {
                    const uint32_t v = u32At(b, body + i * 4);
                    std::memcpy(&out.samples[i], &v, 4);
                }
            }
            return true;
        }
        // Chunks are padded to an even length that their size field leaves out: a 5-byte body at
        // 20 puts the next chunk at 26.
        at = body + size + (size & 1);
    }
    error = file.string() + (format ? ": has no data chunk" : ": has no format chunk");
    return false;
}

} // namespace siren::sound
