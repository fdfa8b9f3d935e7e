/*
 * Checks the sound measurements against signals whose answers are known beforehand, and the WAV
 * reader against files written to a test folder. The sweep helper makes the tones, which then go
 * through the spectrum, level and pitch-tracking functions. The reader's test builds its files
 * byte by byte and ends with two that must be refused with a clear message.
 */
#include "tools/sound-analysis/SoundAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tools/sound-analysis/WavFile.h"
#include "tests/app/audio/WavTestFiles.h"
#include "tests/engine/prefs/TestFolder.h"

namespace siren::sound {
namespace {

constexpr int kRate = 44100;

// A mono sound whose frequency at time t is hz(t).
template <class F>
Sound sweep(double seconds, double amplitude, F hz) {
    Sound s;
    s.rate = kRate;
    s.channels = 1;
    double phase = 0;
    for (long i = 0, n = std::lround(seconds * kRate); i < n; ++i) {
        s.samples.push_back(float(amplitude * std::sin(phase)));
        // Adding up the phase step by step keeps the wave continuous while the pitch moves; sin(2
        // * pi * hz(t) * t) would give a wrong pitch during a sweep. At 440 Hz each sample adds
        // about 0.063 radians.
        phase += 2 * std::numbers::pi * hz(double(i) / kRate) / kRate;
    }
    return s;
}

TEST(SoundAnalysis, FindsTheStrongestFrequencyAndTheEnergyOfABand) {
    Sound s = sweep(1.0, 0.5, [](double) { return 440.0; });
    Spectrum spectrum(s.mono(), s.rate);
    EXPECT_NEAR(spectrum.dominantHz(100, 2000), 440, 0.5);
    EXPECT_NEAR(spectrum.bandPower(400, 480), 0.125, 0.005); // a sine of 0.5: mean square 0.125
    EXPECT_LT(spectrum.bandPower(1000, 2000), 1e-5);
    EXPECT_NEAR(rmsOf(s.mono()), 0.5 / std::sqrt(2.0), 1e-3);
    EXPECT_NEAR(peakOf(s), 0.5, 1e-3);
    EXPECT_NEAR(toDecibels(0.5), -6.02, 0.01);
}

TEST(SoundAnalysis, SweepRateTellsASteadyToneFromSlowAndFastSweeps) {
    // +-15 % around 800 Hz, once every two seconds and four times a second, as sirens sweep.
    auto slow = sweep(4, 0.3, [](double t) { return 800 * (1 + 0.15 * std::sin(std::numbers::pi * t)); });
    auto fast = sweep(4, 0.3, [](double t) { return 800 * (1 + 0.15 * std::sin(8 * std::numbers::pi * t)); });
    auto steady = sweep(4, 0.3, [](double) { return 800.0; });
    // In seconds: a fifth of the fast sweep's 0.25 s cycle, short enough to follow it.
    const double window = 0.05;
    const double rSteady = medianSweepRate(pitchTrack(steady, 0, 4, window, 500, 1500), window);
    const double rSlow = medianSweepRate(pitchTrack(slow, 0, 4, window, 500, 1500), window);
    const double rFast = medianSweepRate(pitchTrack(fast, 0, 4, window, 500, 1500), window);
    EXPECT_LT(rSteady, 0.02);
    EXPECT_GT(rSlow, 0.15);
    EXPECT_LT(rSlow, 0.6);
    // The fast sweep covers the same range 8 times as often (4 cycles a second against 0.5), so a
    // factor of 5 leaves room for smoothing within a window.
    EXPECT_GT(rFast, 5 * rSlow);
}

TEST(WavFile, ReadsSixteenBitAndFloatAndNamesWhatItCannot) {
    test::TestFolder dir;
    test::writeFile(dir / "pcm.wav", test::wavBytes({0.5f, -0.25f, 0.0f, 1.0f}, 8000, 2));
    Sound s;
    std::string error;
    ASSERT_TRUE(readWavFile(dir / "pcm.wav", s, error)) << error;
    EXPECT_EQ(s.rate, 8000);
    EXPECT_EQ(s.channels, 2);
    ASSERT_EQ(s.samples.size(), 4u);
    // Samples are interleaved, so index 1 is the second channel of the first frame.
    EXPECT_NEAR(s.samples[1], -0.25f, 1e-4f);

    // Turns a 16-bit header into a float one: the cut at byte 40 drops the old data size and
    // samples, then the new size, 8 bytes for two floats, and the values follow.
    std::string f32 = test::wavBytes({0, 0}, 8000, 1);
    f32[20] = 3;  // float
    f32[34] = 32; // bits
    f32.resize(40);
    test::putLe(f32, 8, 4);
    const float values[2] = {0.75f, -1.5f};
    f32.append(reinterpret_cast<const char*>(values), sizeof values);
    test::writeFile(dir / "float.wav", f32);
    ASSERT_TRUE(readWavFile(dir / "float.wav", s, error)) << error;
    ASSERT_EQ(s.samples.size(), 2u);
    // Float samples beyond full scale must come through unclamped.
    EXPECT_EQ(s.samples[1], -1.5f);

    test::writeFile(dir / "text.wav", "not a sound");
    EXPECT_FALSE(readWavFile(dir / "text.wav", s, error));
    EXPECT_NE(error.find("text.wav: not a RIFF/WAVE file"), std::string::npos) << error;
    EXPECT_FALSE(readWavFile(dir / "missing.wav", s, error));
    EXPECT_NE(error.find("cannot be opened"), std::string::npos) << error;
}

} // namespace
} // namespace siren::sound
