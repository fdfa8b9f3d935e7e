#pragma once
// The mixing core: voices playing mono clips into an interleaved float buffer. No SDL and no
// locking here; the Mixer calls mix() from the audio callback and everything else from the main
// thread, holding the device lock for both.
//
// The sum of the voices leaves through a peak limiter: when it would pass kCeiling the gain drops at
// once to hold it there, then recovers over kLimiterReleaseSeconds. Many loud sounds together are
// turned down for a moment, never clipped.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace siren {

// A decoded clip: mono float samples at the output rate.
struct Clip {
    std::string name;
    std::vector<float> samples;
};

enum class Bus { Music, Effects, Count };

struct VoiceParams {
    float gain = 1;  // the source's volume (0 when muted), before the bus and master gains
    float pan = 0;   // -1 left .. 1 right
    float pitch = 1; // playback rate; 2 is an octave up and half as long
    bool loop = false;
    Bus bus = Bus::Effects;
};

class VoiceMixer {
public:
    static constexpr int kMaxVoices = 64;
    static constexpr float kCeiling = 0.891f; // -1 dBFS
    static constexpr float kLimiterReleaseSeconds = 0.25f;

    VoiceMixer(int outputRate, int outputChannels);

    // Returns a voice id (>= 0), or -1 when every voice is busy. The clip must outlive the voice.
    int start(const Clip* clip, const VoiceParams& params);
    void update(int id, const VoiceParams& params);
    // Fades the voice out over a few milliseconds (no click), then frees it.
    void stop(int id);
    // A non-looping voice that reached its clip's end; it stays reserved until release().
    bool finished(int id) const;
    void release(int id);
    bool active(int id) const;
    // Seconds of clip left at the current pitch; 0 for a looping voice.
    float remainingSeconds(int id) const;
    int activeVoices() const;

    void setBusGain(Bus bus, float gain) { busGain_[size_t(bus)] = gain; }
    void setMasterGain(float gain) { master_ = gain; }
    void setMuted(bool muted) { muted_ = muted; }

    // Writes `frames` frames of interleaved output (overwrites `out`).
    void mix(float* out, int frames);
    // The limiter's gain after the last frame mixed: 1 when it is not holding anything back.
    float limiterGain() const;

    int outputRate() const { return rate_; }
    int outputChannels() const { return channels_; }

private:
    enum class State { Free, Playing, Stopping, Finished };
    struct Voice {
        State state = State::Free;
        const Clip* clip = nullptr;
        double position = 0;
        VoiceParams params;
        float gainL = 0, gainR = 0; // current, ramped towards the target each sample
    };
    bool valid(int id) const { return id >= 0 && id < kMaxVoices; }
    void limit(float* out, int frames);

    int rate_, channels_;
    float master_ = 1;
    bool muted_ = false;
    float busGain_[size_t(Bus::Count)] = {1, 1};
    float limiterPeak_ = 0; // the held peak of the sum: jumps up with it, decays over the release time
    std::vector<Voice> voices_;
};

} // namespace siren
