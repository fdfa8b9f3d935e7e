#include "tools/sound-analysis/Loudness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace siren::sound {
namespace {

std::vector<float> tone(double hz, double amplitude, double seconds, int rate, int channels = 1) {
    std::vector<float> v;
    for (long i = 0, n = std::lround(seconds * rate); i < n; ++i)
        for (int c = 0; c < channels; ++c)
            v.push_back(float(amplitude * std::sin(2 * std::numbers::pi * hz * double(i) / rate)));
    return v;
}

// The standard's own reference: a full-scale 1 kHz sine in one channel reads -3.01 LUFS, at any rate.
TEST(Loudness, ReadsTheReferenceToneAtEveryRate) {
    const struct {
        int rate, channels;
        double amplitude, expected;
    } cases[] = {
        {48000, 1, 1.0, -3.01}, {44100, 1, 1.0, -3.01}, {22050, 1, 1.0, -3.01},
        {48000, 2, 1.0, 0.0},   // the same tone in two channels adds their energies
        {44100, 1, 0.1, -23.01}, // 20 dB lower
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " channels, " << c.amplitude);
        const LoudnessFigures l = measureLoudness(tone(1000, c.amplitude, 3, c.rate, c.channels), c.channels, c.rate);
        EXPECT_NEAR(l.integrated, c.expected, 0.05);
        EXPECT_NEAR(l.momentaryMax, c.expected, 0.05);
    }
}

TEST(Loudness, WeighsLowsLessAndLeavesSilenceOutOfTheAverage) {
    // The ear's weighting: 50 Hz counts well below 1 kHz at the same level.
    EXPECT_LT(measureLoudness(tone(50, 0.5, 2, 44100), 1, 44100).integrated,
              measureLoudness(tone(1000, 0.5, 2, 44100), 1, 44100).integrated - 3);
    // Gating: a tone followed by as much silence reads as the tone alone.
    std::vector<float> withSilence = tone(1000, 0.1, 5, 44100);
    withSilence.resize(withSilence.size() * 2, 0.0f);
    EXPECT_NEAR(measureLoudness(withSilence, 1, 44100).integrated, -23.0, 0.2); // blocks across the end count a little
    EXPECT_EQ(measureLoudness(std::vector<float>(44100, 0.0f), 1, 44100).integrated, -70);
    EXPECT_EQ(measureLoudness({}, 1, 44100).integrated, -70);
}

TEST(Loudness, AClipShorterThanABlockIsMeasuredOverItsOwnLength) {
    // A 0.1 s tick reads as loud as the same tone held, not four times quieter.
    EXPECT_NEAR(measureLoudness(tone(1000, 0.5, 0.1, 22050), 1, 22050).momentaryMax, -9.03, 0.3);
}

} // namespace
} // namespace siren::sound
