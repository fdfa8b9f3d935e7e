#pragma once
// The desktop's sound: one SDL audio device, our own VoiceMixer behind it, and once a frame a look
// at every active AudioSource of the World (play serial, volume, pitch, loop, mute, stop).
//
// No device (none there, SDL_AUDIODRIVER=dummy aside) is not an error: open() logs one line and
// the game plays on silent; headless clip timing then stands in (AudioSource::clipLength).
// Clips whose name starts with "music" play on the music bus, everything else on effects. 3D
// sources are quieter with distance (silent past their maxDistance), panned by side, pitched a little
// up while they close in on the listener and down while they move away (a slight Doppler: traffic
// passing by), and silent while the World's time scale is 0 (the game paused).
//
// openWithoutDevice() mixes the same way with no device at all: the caller pulls the output with
// render(), so the mix follows the caller's clock (a recorded run, a test) instead of a sound card's.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/audio/VoiceMixer.h"
#include "engine/core/Math.h"

namespace siren {

class World;
class AudioSource;

struct MixerOptions {
    int frequency = 44100;
    int bufferFrames = 1024; // about 23 ms at 44.1 kHz
};

class Mixer {
public:
    Mixer();
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Opens the default output device and loads every NAME.wav in `soundsFolder`.
    bool open(const std::filesystem::path& soundsFolder, const MixerOptions& options = {});
    // Loads the clips for stereo output at `frequency` Hz without opening a device; never fails
    // (clips that cannot be read are logged and play silent).
    void openWithoutDevice(const std::filesystem::path& soundsFolder, int frequency = MixerOptions{}.frequency);
    void close();
    bool isOpen() const { return device_ != 0 || voices_ != nullptr; }
    bool hasDevice() const { return device_ != 0; }
    // Without a device: writes the next `frames` frames of interleaved output. Ignored with one.
    void render(float* out, int frames);

    // Each 0..1; master multiplies the two buses. Kept across close() and open().
    void setVolumes(float master, float music, float effects);
    // The window code calls this on focus loss and gain.
    void setFocusMuted(bool muted);
    // The app in the background: the device stops (nothing is heard, nothing plays on) until
    // resumed, when every voice goes on where it stopped. Without a device render() gives silence.
    void setSuspended(bool suspended);
    bool suspended() const { return suspended_; }

    // Once a frame, after the World's frame: starts, changes and stops voices to match the sources,
    // and tells a source when its clip has played to the end.
    void update(World& world);

    // The World is replaced (a restart): its voices stop, and the next World's sources start afresh
    // even where their handles equal old ones.
    void forgetSources();

    int playingVoices() const;
    int outputRate() const { return voices_ ? voices_->outputRate() : 0; }
    int outputChannels() const { return voices_ ? voices_->outputChannels() : 0; }
    // How the source's voice plays since the last update(): its gain after distance, its pitch with
    // the Doppler; none while it has no voice.
    std::optional<VoiceParams> heardAs(const AudioSource& source) const;
    // Null when the clip was not loaded.
    const Clip* clip(const std::string& name) const;

private:
    struct Tracked {
        uint64_t serial = 0;
        int voice = -1;
        bool seen = false;
        bool placed = false; // `position` holds last frame's (3D sources)
        Vec3 position{0};
        float doppler = 1;
        VoiceParams heard; // as last given to its voice
    };
    static void callback(void* self, uint8_t* stream, int bytes);
    int loadClips(const std::filesystem::path& folder);
    bool loadClip(const std::filesystem::path& file);
    void applyGains(); // holding the device lock

    float master_ = 1, music_ = 1, effects_ = 1;
    bool focusMuted_ = false;
    bool suspended_ = false;

    uint32_t device_ = 0;
    bool ownsAudioSubsystem_ = false;
    std::unique_ptr<VoiceMixer> voices_;
    std::map<std::string, std::unique_ptr<Clip>> clips_;
    std::unordered_map<uint64_t, Tracked> tracked_;
    std::vector<int> draining_; // voices left to finish on their own
    std::vector<std::string> missingReported_;
    bool listenerSeen_ = false;
    Vec3 lastListener_{0};
};

} // namespace siren
