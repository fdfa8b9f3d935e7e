/*
 * Sums mono voices from a fixed set of slots into one output block and holds the result under a
 * ceiling. start() takes a free slot, and its index is the voice's id until the slot is freed and
 * used again. update() and stop() only change what a voice is heading for; mix() does the moving,
 * carrying positions, gains and the limiter's peak from one block to the next.
 */
#include "app/audio/VoiceMixer.h"

#include <algorithm>
#include <cmath>

namespace siren {

namespace {
// Gain changes glide towards their target with this time constant: fast enough to feel
// immediate, slow enough not to click. The glide is proportional, so a voice at half the volume is
// half of the same voice at full volume, sample for sample, its start included.
constexpr float kGlideSeconds = 0.003f;
// A stopping voice below this gain is silent for good.
constexpr float kSilentGain = 1e-4f;
} // namespace

VoiceMixer::VoiceMixer(int outputRate, int outputChannels)
    : rate_(std::max(outputRate, 1)), channels_(std::max(outputChannels, 1)), voices_(kMaxVoices) {}

int VoiceMixer::start(const Clip* clip, const VoiceParams& params) {
    // An empty clip is refused here, so mix() can index samples and wrap by the length without
    // checking.
    if (!clip || clip->samples.empty()) return -1;
    for (int i = 0; i < kMaxVoices; ++i) {
        Voice& v = voices_[size_t(i)];
        if (v.state != State::Free) continue;
        // The reset puts both gains at 0, so a new voice glides in from silence and a reused slot
        // keeps nothing of its last clip.
        v = Voice{};
        v.state = State::Playing;
        v.clip = clip;
        v.params = params;
        return i;
    }
    return -1;
}

void VoiceMixer::update(int id, const VoiceParams& params) {
    // A stopping voice keeps its last parameters, so its loop flag and pitch hold through the
    // fade.
    if (valid(id) && voices_[size_t(id)].state == State::Playing) voices_[size_t(id)].params = params;
}

void VoiceMixer::stop(int id) {
    if (!valid(id)) return;
    Voice& v = voices_[size_t(id)];
    // The slot stays taken until mix() has faded it out; a finished voice has nothing left to fade
    // and is freed at once.
    if (v.state == State::Playing) v.state = State::Stopping;
    else if (v.state == State::Finished) v.state = State::Free;
}

bool VoiceMixer::finished(int id) const { return valid(id) && voices_[size_t(id)].state == State::Finished; }

void VoiceMixer::release(int id) {
    if (valid(id) && voices_[size_t(id)].state == State::Finished) voices_[size_t(id)].state = State::Free;
}

bool VoiceMixer::active(int id) const {
    return valid(id) && (voices_[size_t(id)].state == State::Playing || voices_[size_t(id)].state == State::Stopping);
}

float VoiceMixer::remainingSeconds(int id) const {
    if (!valid(id)) return 0;
    const Voice& v = voices_[size_t(id)];
    if (v.state != State::Playing || v.params.loop) return 0;
    // The position can lie past the end until the next mix() notices, hence the floor at 0. With
    // 44100 samples left at 44100 Hz, pitch 2 gives 0.5 s.
    double left = double(v.clip->samples.size()) - v.position;
    return float(std::max(0.0, left) / (std::max(v.params.pitch, 0.01f) * rate_));
}

int VoiceMixer::activeVoices() const {
    return int(std::count_if(voices_.begin(), voices_.end(),
                             [](const Voice& v) { return v.state == State::Playing || v.state == State::Stopping; }));
}

void VoiceMixer::mix(float* out, int frames) {
    std::fill(out, out + size_t(frames) * size_t(channels_), 0.0f);
    // The share of the remaining distance covered per sample: about 0.0075 at 44100 Hz, which
    // makes 63% of a change in 3 ms.
    const float glide = 1.0f - std::exp(-1.0f / (kGlideSeconds * float(rate_)));
    for (Voice& v : voices_) {
        if (v.state != State::Playing && v.state != State::Stopping) continue;
        const auto& samples = v.clip->samples;
        const double length = double(samples.size());
        const double step = std::clamp(double(v.params.pitch), 0.01, 8.0);
        float target = 0;
        if (v.state == State::Playing && !muted_)
            target = std::max(0.0f, v.params.gain) * busGain_[size_t(v.params.bus)] * master_;
        const float pan = std::clamp(v.params.pan, -1.0f, 1.0f);
        // Panning only turns down the far side: pan 0.5 leaves the right at the full target and
        // halves the left.
        const float targetL = channels_ == 1 ? target : target * std::min(1.0f, 1.0f - pan);
        const float targetR = channels_ == 1 ? target : target * std::min(1.0f, 1.0f + pan);
        for (int f = 0; f < frames; ++f) {
            if (v.position >= length) {
                if (v.params.loop) { // a stopping loop keeps going while it fades
                    // Keeps the overshoot so the loop stays in time: position 100.5 in a clip of
                    // 100 samples goes on at 0.5.
                    v.position = std::fmod(v.position, length);
                } else {
                    // A voice that ran out by itself waits as Finished for release(), so its owner
                    // can see the end; one already told to stop is freed directly.
                    v.state = v.state == State::Stopping ? State::Free : State::Finished;
                    break;
                }
            }
            // Linear interpolation; a loop reads across its join.
            const size_t i = size_t(v.position);
            const float frac = float(v.position - double(i));
            // At the end of a clip that does not loop, the last sample is paired with itself,
            // which avoids reading past the vector.
            const size_t j = i + 1 < samples.size() ? i + 1 : (v.params.loop ? 0 : i);
            const float s = samples[i] + (samples[j] - samples[i]) * frac;
            v.gainL += (targetL - v.gainL) * glide;
            v.gainR += (targetR - v.gainR) * glide;
            float* o = out + size_t(f) * size_t(channels_);
            if (channels_ == 1) {
                o[0] += s * v.gainL;
            } else {
                o[0] += s * v.gainL;
                o[1] += s * v.gainR;
            }
            v.position += step;
            // Both sides must be quiet, or a voice panned hard to one side would be cut off. From
            // gain 1 this takes about 28 ms.
            if (v.state == State::Stopping && v.gainL < kSilentGain && v.gainR < kSilentGain) {
                v.state = State::Free;
                break;
            }
        }
    }
    limit(out, frames);
}

void VoiceMixer::limit(float* out, int frames) {
    const float decay = std::exp(-1.0f / (kLimiterReleaseSeconds * float(rate_)));
    for (int f = 0; f < frames; ++f) {
        float* o = out + size_t(f) * size_t(channels_);
        float peak = 0;
        // One peak for all channels gives them the same gain, so limiting does not shift the
        // stereo image.
        for (int c = 0; c < channels_; ++c) peak = std::max(peak, std::fabs(o[c]));
        if (!std::isfinite(peak)) peak = 0; // a broken clip must not silence the game for good
        // A sum peaking at 1.782 is halved at once. If silence follows, the held peak falls below
        // the ceiling after about 0.17 s and the gain is back at 1.
        limiterPeak_ = std::max(peak, limiterPeak_ * decay);
        const float gain = limiterPeak_ > kCeiling ? kCeiling / limiterPeak_ : 1.0f;
        for (int c = 0; c < channels_; ++c) o[c] = std::isfinite(o[c]) ? o[c] * gain : 0.0f;
    }
}

float VoiceMixer::limiterGain() const { return limiterPeak_ > kCeiling ? kCeiling / limiterPeak_ : 1.0f; }

} // namespace siren
