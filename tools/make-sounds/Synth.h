#pragma once
// The game's sounds, made from oscillators, noise and envelopes. Every recipe is deterministic
// (its own seeded noise), so the same build gives the same bytes.
#include <string>
#include <vector>

namespace siren::sounds {

constexpr int kRate = 22050;

// Every clip leaves levelled: its loudest 400 ms reads kClipLoudness LUFS (BS.1770), unless that
// would put a sample above kClipPeak; then it stops there and reads quieter (the explosion and the
// door, whose peaks stand far above their loudness). So no clip is much louder than the rest, and
// the scenes' volumes alone set the balance of the mix.
constexpr double kClipLoudness = -16.0;
constexpr double kClipPeak = 0.891; // -1 dBFS

// Samples -1..1 at kRate, mono, levelled as above. Empty for an unknown name.
std::vector<float> synthesise(const std::string& name);
std::vector<std::string> knownSounds();

// 16-bit PCM mono WAV bytes.
std::string encodeWav(const std::vector<float>& samples);

} // namespace siren::sounds
