/*
 * Builds mono or interleaved PCM files in memory and writes them to disk, with a fixed 44-byte
 * header whose offsets tests may patch.
 */
#pragma once
// Small WAV files written by the tests themselves.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace siren::test {

// Appends the lowest byte first, as RIFF requires: the value 5 in 4 bytes becomes 05 00 00 00.
inline void putLe(std::string& s, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s.push_back(char((v >> (8 * i)) & 0xff));
}

// 16-bit PCM; `samples` are -1..1 per channel, interleaved.
inline std::string wavBytes(const std::vector<float>& samples, int rate, int channels = 1) {
    std::string s = "RIFF";
    const uint32_t data = uint32_t(samples.size() * 2);
    // The RIFF size excludes its own first 8 bytes: 4 for WAVE, 24 for fmt and 8 for the data
    // header make 36.
    putLe(s, 36 + data, 4);
    s += "WAVEfmt ";
    putLe(s, 16, 4);
    putLe(s, 1, 2);
    putLe(s, uint32_t(channels), 2);
    putLe(s, uint32_t(rate), 4);
    putLe(s, uint32_t(rate * channels * 2), 4);
    putLe(s, uint32_t(channels * 2), 2);
    putLe(s, 16, 2);
    s += "data";
    putLe(s, data, 4);
    for (float v : samples) putLe(s, uint32_t(uint16_t(int16_t(std::lround(v * 32767)))), 2);
    return s;
}

inline std::vector<float> sine(float hz, float seconds, int rate, float amplitude) {
    // A fractional sample count is cut down: 0.25 s at 22050 Hz gives 5512 samples, not 5512.5.
    std::vector<float> v(size_t(seconds * float(rate)));
    for (size_t i = 0; i < v.size(); ++i) v[i] = amplitude * std::sin(6.2831853f * hz * float(i) / float(rate));
    return v;
}

inline void writeFile(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

} // namespace siren::test
