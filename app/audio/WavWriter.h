#pragma once
// Writes a WAV file as it goes: 32-bit float samples, interleaved, any rate and channel count. The
// sizes in the header are filled in by close(), so a long recording never sits in memory.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace siren {

class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Creates (or replaces) the file. False with `error` naming it.
    bool open(const std::filesystem::path& file, int rate, int channels, std::string& error);
    void write(const float* interleaved, size_t frames);
    // Completes the header. False with `error` when any write failed (a full disk, say).
    bool close(std::string& error);

    uint64_t framesWritten() const { return frames_; }
    bool isOpen() const { return file_ != nullptr; }

private:
    std::FILE* file_ = nullptr;
    std::filesystem::path path_;
    int rate_ = 0;
    int channels_ = 0;
    uint64_t frames_ = 0;
    bool failed_ = false;
};

} // namespace siren
