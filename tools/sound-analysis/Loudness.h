#pragma once
// Loudness as broadcast meters read it (ITU-R BS.1770): each channel K-weighted (a high shelf
// around 1.7 kHz, a high-pass near 38 Hz, as the ear weighs them), mean square over 400 ms blocks
// that overlap by 75 %, in LUFS (LU relative to full scale). A full-scale 1 kHz sine in one channel
// reads -3.0 LUFS. Every channel counts with weight 1 (no surround channels here).
#include <vector>

namespace siren::sound {

struct LoudnessFigures {
    double integrated = -70; // LUFS over the whole sound, gated as BS.1770 gates it (silence left out)
    double momentaryMax = -70; // the loudest 400 ms block, LUFS
};

// `samples` interleaved, `channels` of them, at `rate` Hz. A sound shorter than one block is
// measured as one block of its own length. Silence reads -70.
LoudnessFigures measureLoudness(const std::vector<float>& samples, int channels, int rate);

} // namespace siren::sound
