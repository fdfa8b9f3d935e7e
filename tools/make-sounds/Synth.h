#pragma once
// The game's sounds, made from oscillators, noise and envelopes. Every recipe is deterministic
// (its own seeded noise), so the same build gives the same bytes.
#include <string>
#include <vector>

namespace siren::sounds {

constexpr int kRate = 22050;

// Samples -1..1 at kRate, mono. Empty for an unknown name.
std::vector<float> synthesise(const std::string& name);
std::vector<std::string> knownSounds();

// 16-bit PCM mono WAV bytes.
std::string encodeWav(const std::vector<float>& samples);

} // namespace siren::sounds
