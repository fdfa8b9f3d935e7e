#pragma once
// A played run's sound mixed into a WAV file instead of a sound card: the same Mixer, the same
// falloff from the camera, one game frame at a time, so the file holds what a player would have
// heard, sample for sample the same on every run. Whatever steps a World (a script, a replay) calls
// frame() after each step; nothing needs an audio device.
//
// Volumes start at a fresh install's settings (the player's settings file is not read, so a run
// sounds the same on every machine); the game's settings panel changes them as in the window.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/audio/Mixer.h"
#include "app/audio/WavWriter.h"

namespace siren {

class World;
class SettingsService;

class SoundRecorder {
public:
    SoundRecorder();
    ~SoundRecorder();
    SoundRecorder(const SoundRecorder&) = delete;
    SoundRecorder& operator=(const SoundRecorder&) = delete;

    // Loads the clips and creates `file` (32-bit float, stereo, at the mixer's rate). False with
    // `error` naming the file.
    bool open(const std::filesystem::path& soundsFolder, const std::filesystem::path& file, std::string& error);
    // Gives `world` the recorder's settings (the settings panel's volumes reach the mix), in place of
    // any it had (their accessibility kept); done by frame() too, call it before the first step so
    // that the first frame already has them.
    void attach(World& world);
    // After a step of `world` that took `seconds` of real time: the sources' changes reach the
    // mixer, then that much of the mix goes to the file.
    void frame(World& world, double seconds);
    // The World is being replaced (a restart): its sounds end; the next one's start afresh.
    void worldReplaced();
    // Completes the file; one log line with its length. False with `error` when it could not be written.
    bool finish(std::string& error);

    double secondsWritten() const;
    Mixer& mixer() { return mixer_; }
    SettingsService& settings();

private:
    class MixerSettings;

    Mixer mixer_;
    WavWriter file_;
    std::filesystem::path path_;
    std::unique_ptr<MixerSettings> settings_;
    std::vector<float> block_;
    double secondsDue_ = 0;
    uint64_t framesDue_ = 0;
};

} // namespace siren
