// The sounds the build made are levelled: each one's loudest moment reads the stated loudness, or
// it stops short of it with its peak at the stated ceiling.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "tools/make-sounds/Synth.h"
#include "tools/sound-analysis/Loudness.h"
#include "tools/sound-analysis/WavFile.h"

namespace siren::sound {
namespace {

TEST(ClipLevels, EveryClipReadsTheStatedLoudnessOrStopsAtTheCeiling) {
    int clips = 0;
    for (const auto& entry : std::filesystem::directory_iterator(SIREN_SOUNDS)) {
        if (entry.path().extension() != ".wav") continue;
        SCOPED_TRACE(entry.path().filename().string());
        Sound s;
        std::string error;
        ASSERT_TRUE(readWavFile(entry.path(), s, error)) << error;
        const double loudness = measureLoudness(s.samples, s.channels, s.rate).momentaryMax;
        const double peak = peakOf(s);
        EXPECT_LE(peak, sounds::kClipPeak + 1e-4);
        EXPECT_LE(loudness, sounds::kClipLoudness + 0.2);
        if (loudness < sounds::kClipLoudness - 0.2) {
            EXPECT_NEAR(peak, sounds::kClipPeak, 2e-3) << "quieter than stated, yet its peak had room";
        }
        ++clips;
    }
    EXPECT_GE(clips, 18);
}

} // namespace
} // namespace siren::sound
