/*
 * Checks the WAV header reader against files built in memory, then checks the sounds the build
 * made. The first tests write bytes from the shared helpers into a temporary folder, often after
 * patching them at fixed offsets, so they depend on the helper's 44-byte header: format tag at 20,
 * rate at 24, data chunk at 36, samples from 44. The later tests read the build's sound folder, so
 * the sounds must have been built before they run.
 */
#include "engine/audio/WavInfo.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "tests/app/audio/WavTestFiles.h"
#include "tests/engine/prefs/TestFolder.h"

namespace siren {
namespace {

namespace fs = std::filesystem;
using test::TestFolder;

TEST(WavInfo, ReadsLengthAndFormat) {
    TestFolder dir;
    test::writeFile(dir / "a.wav", test::wavBytes(test::sine(440, 0.5f, 22050, 0.5f), 22050));
    std::string error;
    auto info = readWavInfo(dir / "a.wav", error);
    ASSERT_TRUE(info) << error;
    EXPECT_EQ(info->channels, 1);
    EXPECT_EQ(info->sampleRate, 22050);
    EXPECT_EQ(info->bitsPerSample, 16);
    EXPECT_NEAR(info->seconds(), 0.5f, 1e-3f);
}

TEST(WavInfo, SkipsUnknownChunksAndCountsOnlyDataPresent) {
    TestFolder dir;
    std::string bytes = test::wavBytes(test::sine(440, 1.0f, 8000, 0.5f), 8000);
    // A LIST chunk between fmt and data, as many editors write.
    std::string list = "LIST";
    // The stored size is 5 and leaves out the padding byte, so a reader that skips exactly 5 bytes
    // lands one short of the data chunk.
    test::putLe(list, 5, 4);
    list += "abcde";
    list.push_back('\0'); // odd chunk sizes are padded
    bytes.insert(36, list);
    // One second at 8000 Hz is 16000 bytes of samples. The header still claims all of them, but
    // 8000 bytes or 4000 samples remain, hence the 0.5 s expected below.
    bytes.resize(bytes.size() - 8000); // cut half of the samples off
    test::writeFile(dir / "b.wav", bytes);
    std::string error;
    auto info = readWavInfo(dir / "b.wav", error);
    ASSERT_TRUE(info) << error;
    EXPECT_NEAR(info->seconds(), 0.5f, 1e-3f);
}

TEST(WavInfo, RejectsFilesItCannotRead) {
    const std::string good = test::wavBytes(test::sine(440, 0.1f, 8000, 0.5f), 8000);
    std::string compressed = good;
    compressed[20] = 2; // ADPCM
    // The first 36 bytes hold the RIFF header and the complete fmt chunk, so the format is
    // readable and only the samples are absent.
    std::string noData = good.substr(0, 36);
    std::string zeroRate = good;
    for (int i = 24; i < 28; ++i) zeroRate[size_t(i)] = 0;
    const struct {
        const char* name;
        std::string bytes;
        const char* error;
    } cases[] = {
        {"empty", "", "not a RIFF/WAVE"},
        {"text", "hello, this is not a sound file", "not a RIFF/WAVE"},
        {"compressed", compressed, "compressed"},
        {"no data chunk", noData, "no data chunk"},
        {"zero rate", zeroRate, "unusable format"},
    };
    TestFolder dir;
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::writeFile(dir / "x.wav", c.bytes);
        std::string error;
        EXPECT_FALSE(readWavInfo(dir / "x.wav", error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(readWavInfo(dir / "missing.wav", error));
}

TEST(WavInfo, RegistersEveryGoodClipOfAFolderAndNamesTheBadOne) {
    TestFolder dir;
    test::writeFile(dir / "h6_short.wav", test::wavBytes(test::sine(440, 0.25f, 22050, 0.5f), 22050));
    // Twelve bytes that carry both signatures but no chunk after them.
    test::writeFile(dir / "h6_broken.wav", "RIFF....WAVE");
    test::writeFile(dir / "notes.txt", "not a sound");
    LogCapture log;
    EXPECT_EQ(registerClipLengths(dir.path()), 1);
    EXPECT_NEAR(AudioSource::clipLength("h6_short"), 0.25f, 1e-3f);
    EXPECT_EQ(log.count("h6_broken.wav"), 1);
}

// The sounds the build makes (in the build folder): all there, in the agreed format, and the loops
// join cleanly.
TEST(GameSounds, AreMadeByTheBuildInTheAgreedFormat) {
    const fs::path folder = SIREN_SOUNDS;
    const char* names[] = {"music_menu", "music_game", "click", "siren", "engine", "tick",  "start",
                           "horn",       "explosion",  "coin",  "door",  "voice_1", "voice_2", "voice_3",
                           "voice_4",    "fail",       "success", "whoosh"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        std::string error;
        auto info = readWavInfo(folder / (std::string(name) + ".wav"), error);
        ASSERT_TRUE(info) << error;
        EXPECT_EQ(info->channels, 1);
        EXPECT_EQ(info->sampleRate, 22050);
        EXPECT_EQ(info->bitsPerSample, 16);
        EXPECT_GT(info->seconds(), 0.02f);
        EXPECT_LT(info->seconds(), 12.0f);
    }
}

TEST(GameSounds, LoopsEndWhereTheyBegin) {
    const fs::path folder = SIREN_SOUNDS;
    for (const char* name : {"music_menu", "music_game", "siren", "engine"}) {
        SCOPED_TRACE(name);
        std::string bytes = TestFolder::read(folder / (std::string(name) + ".wav"));
        // Guarantees at least two samples after the header, so the subtraction below cannot wrap
        // around and there is a step to measure.
        ASSERT_GT(bytes.size(), 48u);
        // Joins two little-endian bytes into a signed sample. Going through uint8_t stops a low
        // byte of 0x80 or more from sign-extending over the high one; bytes 00 C0 give 0xC000,
        // which is -16384, or -0.5.
        auto sample = [&](size_t i) {
            return float(int16_t(uint16_t(uint8_t(bytes[44 + 2 * i]) | (uint8_t(bytes[45 + 2 * i]) << 8)))) / 32768.0f;
        };
        const size_t n = (bytes.size() - 44) / 2;
        // The jump from the last sample back to the first is no bigger than a step inside the clip.
        float biggestStep = 0;
        for (size_t i = 1; i < n; ++i) biggestStep = std::max(biggestStep, std::fabs(sample(i) - sample(i - 1)));
        // A larger jump would be heard as a click at each repeat. The 1e-3 allowance is about 33
        // steps of 16-bit sound.
        EXPECT_LE(std::fabs(sample(0) - sample(n - 1)), biggestStep + 1e-3f);
    }
}

} // namespace
} // namespace siren
