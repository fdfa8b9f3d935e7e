/*
 * Streams float samples into a WAV file whose length is known only at the end. open() writes a
 * header with zero sizes, write() appends and counts frames, and close() goes back to fill in the
 * real sizes. A failed write is remembered and reported by close(), so its result tells whether
 * the file is complete.
 */
#include "app/audio/WavWriter.h"

#include <cerrno>
#include <cstring>
#include <limits>

namespace siren {

namespace {

constexpr uint16_t kFormatFloat = 3;
// Must equal the length of what header() builds: 12 + 26 + 12 + 8 bytes.
constexpr long kHeaderBytes = 58; // RIFF + fmt (18) + fact (4) + data headers

// Lowest byte first, whatever the machine's own order; bits above `bytes` are dropped.
void putLe(std::string& s, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s.push_back(char((v >> (8 * i)) & 0xff));
}

std::string header(int rate, int channels, uint64_t frames) {
    // For 735 stereo frames this is 5880 bytes, and the RIFF size becomes 5930, as it leaves out
    // its own first 8 bytes.
    const uint64_t dataBytes = frames * uint64_t(channels) * 4;
    std::string h = "RIFF";
    putLe(h, kHeaderBytes - 8 + dataBytes, 4);
    h += "WAVEfmt ";
    putLe(h, 18, 4);
    putLe(h, kFormatFloat, 2);
    putLe(h, uint64_t(channels), 2);
    putLe(h, uint64_t(rate), 4);
    putLe(h, uint64_t(rate) * uint64_t(channels) * 4, 4);
    putLe(h, uint64_t(channels) * 4, 2);
    putLe(h, 32, 2);
    putLe(h, 0, 2); // no extension
    h += "fact";
    putLe(h, 4, 4);
    putLe(h, frames, 4);
    h += "data";
    putLe(h, dataBytes, 4);
    return h;
}

} // namespace

WavWriter::~WavWriter() {
    // A destructor cannot report failure; a caller who needs the result calls close() first.
    std::string ignored;
    close(ignored);
}

bool WavWriter::open(const std::filesystem::path& file, int rate, int channels, std::string& error) {
    std::string ignored;
    // Completes a recording still in progress before its path and counters are replaced.
    close(ignored);
    path_ = file;
    channels_ = channels;
    frames_ = 0;
    failed_ = false;
    file_ = std::fopen(file.c_str(), "wbe"); // e: close-on-exec
    if (!file_) {
        error = file.string() + ": cannot be created: " + std::strerror(errno);
        return false;
    }
    // Rate and channels go in now; the sizes are written again at the end.
    const std::string h = header(rate, channels, 0);
    failed_ = std::fwrite(h.data(), 1, h.size(), file_) != h.size();
    rate_ = rate;
    return true;
}

void WavWriter::write(const float* interleaved, size_t frames) {
    if (!file_ || frames == 0) return;
    const size_t n = frames * size_t(channels_);
    if (std::fwrite(interleaved, sizeof(float), n, file_) != n) failed_ = true;
    frames_ += frames;
}

bool WavWriter::close(std::string& error) {
    if (!file_) return true;
    // The header's 32-bit sizes hold about 6.7 hours of stereo at 44.1 kHz.
    const bool tooLong = frames_ * uint64_t(channels_) * 4 + kHeaderBytes > std::numeric_limits<uint32_t>::max();
    const std::string h = header(rate_, channels_, frames_);
    // The header has the same length both times, so rewriting it leaves the samples untouched.
    bool ok = !failed_ && !tooLong && std::fseek(file_, 0, SEEK_SET) == 0 &&
              std::fwrite(h.data(), 1, h.size(), file_) == h.size();
    // fclose stands first so that the file is closed even after an earlier failure; it also
    // flushes, so it can fail itself.
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    if (!ok)
        error = path_.string() + (tooLong ? ": the recording is too long for a WAV file" : ": could not be written completely");
    return ok;
}

} // namespace siren
