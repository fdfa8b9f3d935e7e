/*
 * Turns game time into a WAV file by pulling blocks from a mixer that has no sound card. open()
 * loads the clips and takes the file's format from the mixer; each frame() then attaches the
 * settings, lets the mixer look at the World's sources, renders the samples now due and appends
 * them. Volume changes go from the settings object straight into that mixer.
 */
#include "app/audio/SoundRecorder.h"

#include <cmath>
#include <cstdio>

#include "app/settings/Settings.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/SettingsService.h"

namespace siren {

// Settings kept in memory whose volumes are the mixer's.
class SoundRecorder::MixerSettings final : public MemorySettings {
public:
    explicit MixerSettings(Mixer& mixer) : mixer_(mixer) {
        const AudioSettings fresh;
        // The base class setter is called directly so that the mixer gets the three volumes
        // together in one apply(), not one by one.
        MemorySettings::setVolume(VolumeChannel::Master, fresh.master);
        MemorySettings::setVolume(VolumeChannel::Music, fresh.music);
        MemorySettings::setVolume(VolumeChannel::Effects, fresh.effects);
        apply();
    }
    void setVolume(VolumeChannel channel, float value) override {
        MemorySettings::setVolume(channel, value);
        apply();
    }

private:
    void apply() {
        mixer_.setVolumes(volume(VolumeChannel::Master), volume(VolumeChannel::Music), volume(VolumeChannel::Effects));
    }
    Mixer& mixer_;
};

// The settings hold a reference to mixer_, which is declared before settings_ and so is built
// first and destroyed last.
SoundRecorder::SoundRecorder() : settings_(std::make_unique<MixerSettings>(mixer_)) {}
SoundRecorder::~SoundRecorder() = default;

SettingsService& SoundRecorder::settings() { return *settings_; }

bool SoundRecorder::open(const std::filesystem::path& soundsFolder, const std::filesystem::path& file,
                         std::string& error) {
    mixer_.openWithoutDevice(soundsFolder);
    path_ = file;
    secondsDue_ = 0;
    framesDue_ = 0;
    return file_.open(file, mixer_.outputRate(), mixer_.outputChannels(), error);
}

void SoundRecorder::attach(World& world) {
    auto* access = world.system<SettingsAccess>();
    if (!access) {
        // The World gets a plain pointer; ownership stays with the recorder, which must outlive
        // that use.
        world.addSystem<SettingsAccess>(settings_.get());
        return;
    }
    // frame() comes through here on each call, so a World already attached must cost nothing and
    // keep its volumes.
    if (access->service() == settings_.get()) return;
    // The program's own settings (a script's): the recorder's stand in for them, keeping what the
    // player chose there, so that the volumes the panel sets reach the mix.
    if (SettingsService* before = access->service()) {
        settings_->setAccessibility(before->accessibility());
        settings_->setOnScreenControls(before->onScreenControls());
    }
    access->setService(settings_.get());
}

void SoundRecorder::frame(World& world, double seconds) {
    if (!file_.isOpen()) return;
    attach(world);
    mixer_.update(world);
    // Whole frames of output as the game's time runs, the fractions carried to the next step.
    secondsDue_ += seconds;
    // Rounding the running total, not each step, keeps the error within half a frame however long
    // the run. Steps of 7 ms at 44100 Hz make 308.7, 617.4 and 926.1 due, so the blocks are 309,
    // 308 and 309 frames. The total must not go down, as the difference is unsigned.
    const auto due = uint64_t(std::llround(secondsDue_ * mixer_.outputRate()));
    const size_t frames = size_t(due - framesDue_);
    framesDue_ = due;
    block_.resize(frames * size_t(mixer_.outputChannels()));
    mixer_.render(block_.data(), int(frames));
    file_.write(block_.data(), frames);
}

void SoundRecorder::worldReplaced() { mixer_.forgetSources(); }

double SoundRecorder::secondsWritten() const {
    return mixer_.outputRate() > 0 ? double(file_.framesWritten()) / mixer_.outputRate() : 0;
}

bool SoundRecorder::finish(std::string& error) {
    if (!file_.isOpen()) return true;
    // Taken before mixer_.close(), because the length is worked out with the mixer's output rate.
    const double seconds = secondsWritten();
    if (!file_.close(error)) return false;
    char line[64];
    std::snprintf(line, sizeof line, "%.2f s", seconds);
    Log::info("sound: " + path_.string() + ": " + line + " of the mix written");
    mixer_.close();
    return true;
}

} // namespace siren
