#include "app/audio/Mixer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/AssetFiles.h"
#include "engine/render/Camera.h"

namespace siren {

namespace {

// A source whose clip is this close to its end when the game marks it stopped (its length is counted
// from the frame it was played) is left to finish, rather than cut off in its last syllable.
constexpr float kLetFinishSeconds = 0.15f;
// 3D sources: full volume up to kNear metres, then falling off as kNear / distance, fading out over
// the last kFadeShare of their range (the source's maxDistance, at most kFar) and silent past it.
constexpr float kNear = 4.0f;
constexpr float kFar = 150.0f;
constexpr float kFadeShare = 0.2f;
constexpr float kPanWidth = 0.7f;
// Doppler of 3D sources moving towards or away from the listener, kept slight: half the real shift,
// at most kMaxDopplerShift either way; velocities are measured from frame to frame, and a jump
// faster than kTeleportSpeed (a teleport, a respawn) counts as standing still.
constexpr float kSpeedOfSound = 343.0f;
constexpr float kDopplerScale = 0.5f;
constexpr float kMaxDopplerShift = 0.08f;
constexpr float kTeleportSpeed = 90.0f;
// Share of the way the heard shift moves to the measured one each frame (a smooth pass-by, no warble).
constexpr float kDopplerSmoothing = 0.25f;

uint64_t keyOf(Handle h) { return (uint64_t(h.slot) << 32) | h.gen; }

struct Listener {
    bool present = false;
    bool worldStill = false; // the game's clock stands still (paused, a run's end panel, an advert)
    Vec3 position{0};
    Vec3 right{1, 0, 0};
};

// One walk over the world's components finds both the sources and the listener (the active camera
// with the highest depth).
Listener collect(World& world, std::vector<AudioSource*>& sources) {
    Listener l;
    Camera* best = nullptr;
    for (Component* c : world.allComponents(false)) {
        if (auto* s = dynamic_cast<AudioSource*>(c)) sources.push_back(s);
        else if (auto* cam = dynamic_cast<Camera*>(c); cam && (!best || cam->depth > best->depth)) best = cam;
    }
    if (best) {
        l.present = true;
        l.position = best->gameObject().position();
        l.right = best->gameObject().right();
    }
    return l;
}

VoiceParams paramsFor(const AudioSource& s, const Listener& listener, float doppler) {
    VoiceParams p;
    p.loop = s.loop;
    p.pitch = std::isfinite(s.pitch) ? std::clamp(s.pitch * doppler, 0.05f, 4.0f) : 1.0f;
    p.bus = s.clip.rfind("music", 0) == 0 ? Bus::Music : Bus::Effects;
    float gain = s.mute || !std::isfinite(s.volume) ? 0.0f : std::clamp(s.volume, 0.0f, 1.0f);
    // The world's own sounds (engines, sirens, horns) hold their breath while it stands still; the
    // menus' and the music's go on.
    if (s.spatial && listener.worldStill) gain = 0;
    if (s.spatial && listener.present) {
        Vec3 d = s.gameObject().position() - listener.position;
        float dist = glm::length(d);
        const float range = std::isfinite(s.maxDistance) ? std::clamp(s.maxDistance, 0.0f, kFar) : kFar;
        if (dist >= range) gain = 0;
        else {
            if (dist > kNear) gain *= kNear / dist;
            gain *= std::min(1.0f, (range - dist) / (kFadeShare * range));
        }
        if (dist > 1e-3f) p.pan = glm::dot(d / dist, listener.right) * kPanWidth;
    }
    p.gain = gain;
    return p;
}

// Velocity from the last frame's position; none across a jump or without a time step.
Vec3 frameVelocity(Vec3 now, Vec3 before, float dt) {
    if (dt <= 0) return Vec3(0);
    Vec3 v = (now - before) / dt;
    return glm::length(v) > kTeleportSpeed ? Vec3(0) : v;
}

// The pitch factor for a source at `source` moving at `sourceVelocity`, heard by a listener.
float dopplerFactor(Vec3 source, Vec3 sourceVelocity, Vec3 listener, Vec3 listenerVelocity) {
    Vec3 d = source - listener;
    float dist = glm::length(d);
    if (dist < 1e-3f) return 1;
    Vec3 u = d / dist;
    // Positive while the two close in.
    float closing = glm::dot(listenerVelocity, u) - glm::dot(sourceVelocity, u);
    return std::clamp(1 + kDopplerScale * closing / kSpeedOfSound, 1 - kMaxDopplerShift, 1 + kMaxDopplerShift);
}

class DeviceLock {
public:
    explicit DeviceLock(uint32_t dev) : dev_(dev) {
        if (dev_) SDL_LockAudioDevice(dev_);
    }
    ~DeviceLock() {
        if (dev_) SDL_UnlockAudioDevice(dev_);
    }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

private:
    uint32_t dev_;
};

} // namespace

Mixer::Mixer() = default;
Mixer::~Mixer() { close(); }

bool Mixer::open(const std::filesystem::path& soundsFolder, const MixerOptions& options) {
    close();
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::warning(std::string("sound: no audio (") + SDL_GetError() + "); the game plays on without sound");
            return false;
        }
        ownsAudioSubsystem_ = true;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = options.frequency;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = uint16_t(std::clamp(options.bufferFrames, 64, 8192));
    want.callback = &Mixer::callback;
    want.userdata = this;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                  SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device_ == 0) {
        Log::warning(std::string("sound: no audio device (") + SDL_GetError() + "); the game plays on without sound");
        if (ownsAudioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ownsAudioSubsystem_ = false;
        return false;
    }
    voices_ = std::make_unique<VoiceMixer>(have.freq, have.channels);
    applyGains(); // the device is still paused: no lock needed
    const int loaded = loadClips(soundsFolder);
    Log::info("sound: " + std::string(SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?") + " device, " +
              std::to_string(have.freq) + " Hz, " + std::to_string(int(have.channels)) + " channels, " +
              std::to_string(loaded) + " clips");
    SDL_PauseAudioDevice(device_, suspended_ ? 1 : 0);
    return true;
}

void Mixer::openWithoutDevice(const std::filesystem::path& soundsFolder, int frequency) {
    close();
    voices_ = std::make_unique<VoiceMixer>(std::clamp(frequency, 8000, 192000), 2);
    applyGains();
    const int loaded = loadClips(soundsFolder);
    Log::info("sound: mixed without a device, " + std::to_string(voices_->outputRate()) + " Hz, 2 channels, " +
              std::to_string(loaded) + " clips");
}

void Mixer::render(float* out, int frames) {
    if (device_ || !voices_ || frames <= 0) return;
    if (suspended_) {
        std::fill(out, out + size_t(frames) * 2, 0.0f);
        return;
    }
    voices_->mix(out, frames);
}

void Mixer::close() {
    if (device_) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (ownsAudioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ownsAudioSubsystem_ = false;
    voices_.reset();
    clips_.clear();
    tracked_.clear();
    draining_.clear();
}

int Mixer::loadClips(const std::filesystem::path& folder) {
    std::error_code ec;
    int loaded = 0;
    for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec))
        if (it->path().extension() == ".wav" && loadClip(it->path())) ++loaded;
    return loaded;
}

bool Mixer::loadClip(const std::filesystem::path& file) {
    const std::string name = file.stem().string();
    SDL_AudioSpec spec{};
    Uint8* buf = nullptr;
    Uint32 len = 0;
    // Through the asset reader, like every asset: SDL only decodes the bytes.
    std::string bytes, error;
    if (!readAssetFile(file, bytes, error)) {
        Log::warning("sound: " + error);
        return false;
    }
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1, &spec, &buf, &len)) {
        Log::warning("sound: " + file.string() + " cannot be read: " + SDL_GetError());
        return false;
    }
    auto clip = std::make_unique<Clip>();
    clip->name = name;
    SDL_AudioStream* stream =
        SDL_NewAudioStream(spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 1, voices_->outputRate());
    // The resampler holds back the last stretch of a stream even after a flush (SDL 2.26), so feed it
    // silence after the clip and cut the result to the clip's own length.
    const int frameBytes = int(SDL_AUDIO_BITSIZE(spec.format) / 8) * spec.channels;
    const size_t inFrames = frameBytes > 0 ? len / uint32_t(frameBytes) : 0;
    const size_t outFrames = size_t(double(inFrames) * voices_->outputRate() / spec.freq + 0.5);
    std::vector<uint8_t> silence(size_t(frameBytes) * 4096, 0);
    if (spec.format == AUDIO_U8) std::fill(silence.begin(), silence.end(), uint8_t(0x80));
    bool ok = stream && SDL_AudioStreamPut(stream, buf, int(len)) == 0 &&
              SDL_AudioStreamPut(stream, silence.data(), int(silence.size())) == 0 && SDL_AudioStreamFlush(stream) == 0;
    // Drain in chunks: after the flush the resampler may hand out its tail only on later reads.
    std::vector<float> chunk(4096);
    while (ok) {
        int got = SDL_AudioStreamGet(stream, chunk.data(), int(chunk.size() * sizeof(float)));
        if (got < 0) ok = false;
        if (got <= 0) break;
        clip->samples.insert(clip->samples.end(), chunk.begin(), chunk.begin() + got / int(sizeof(float)));
    }
    if (clip->samples.size() > outFrames) clip->samples.resize(outFrames);
    if (stream) SDL_FreeAudioStream(stream);
    SDL_FreeWAV(buf);
    if (!ok || clip->samples.empty()) {
        Log::warning("sound: " + file.string() + " cannot be converted: " + SDL_GetError());
        return false;
    }
    AudioSource::setClipLength(name, float(clip->samples.size()) / float(voices_->outputRate()));
    clips_[name] = std::move(clip);
    return true;
}

const Clip* Mixer::clip(const std::string& name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second.get();
}

void Mixer::setVolumes(float master, float music, float effects) {
    auto unit = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f; };
    master_ = unit(master);
    music_ = unit(music);
    effects_ = unit(effects);
    DeviceLock lock(device_);
    applyGains();
}

void Mixer::setSuspended(bool suspended) {
    suspended_ = suspended;
    if (device_) SDL_PauseAudioDevice(device_, suspended ? 1 : 0);
}

void Mixer::setFocusMuted(bool muted) {
    focusMuted_ = muted;
    DeviceLock lock(device_);
    applyGains();
}

void Mixer::applyGains() {
    if (!voices_) return;
    voices_->setMasterGain(master_);
    voices_->setBusGain(Bus::Music, music_);
    voices_->setBusGain(Bus::Effects, effects_);
    voices_->setMuted(focusMuted_);
}

void Mixer::forgetSources() {
    if (!voices_) return;
    DeviceLock lock(device_);
    for (auto& [key, t] : tracked_) voices_->stop(t.voice);
    for (int v : draining_) voices_->stop(v);
    tracked_.clear();
    draining_.clear();
}

int Mixer::playingVoices() const {
    if (!voices_) return 0;
    DeviceLock lock(device_);
    return voices_->activeVoices();
}

void Mixer::callback(void* self, uint8_t* stream, int bytes) {
    auto* m = static_cast<Mixer*>(self);
    const int frames = bytes / int(sizeof(float)) / m->voices_->outputChannels();
    m->voices_->mix(reinterpret_cast<float*>(stream), frames);
}

std::optional<VoiceParams> Mixer::heardAs(const AudioSource& source) const {
    auto it = tracked_.find(keyOf(source.handle()));
    if (it == tracked_.end() || it->second.voice < 0) return std::nullopt;
    return it->second.heard;
}

void Mixer::update(World& world) {
    if (!voices_) return;
    std::vector<AudioSource*> sources;
    Listener listener = collect(world, sources);
    listener.worldStill = world.time().timeScale <= 0;
    const float dt = world.time().deltaTime;
    const Vec3 listenerVelocity = listener.present && listenerSeen_ ? frameVelocity(listener.position, lastListener_, dt) : Vec3(0);
    listenerSeen_ = listener.present;
    lastListener_ = listener.position;
    std::vector<Handle> finishedSources;
    {
        DeviceLock lock(device_);
        for (auto it = draining_.begin(); it != draining_.end();) {
            if (voices_->finished(*it)) voices_->release(*it);
            if (!voices_->active(*it) && !voices_->finished(*it)) it = draining_.erase(it);
            else ++it;
        }
        for (auto& [key, t] : tracked_) t.seen = false;
        for (AudioSource* s : sources) {
            Tracked& t = tracked_[keyOf(s->handle())];
            t.seen = true;
            if (s->spatial && listener.present) {
                const Vec3 pos = s->gameObject().position();
                const Vec3 v = t.placed ? frameVelocity(pos, t.position, dt) : Vec3(0);
                const float target = dopplerFactor(pos, v, listener.position, listenerVelocity);
                t.doppler = t.placed ? t.doppler + (target - t.doppler) * kDopplerSmoothing : 1.0f;
                t.position = pos;
                t.placed = true;
            } else {
                t.doppler = 1;
                t.placed = false;
            }
            const VoiceParams params = paramsFor(*s, listener, t.doppler);
            t.heard = params;
            if (s->isPlaying() && s->playSerial() != t.serial) {
                // play() again restarts the clip.
                voices_->stop(t.voice);
                t.serial = s->playSerial();
                t.voice = -1;
                if (const Clip* c = clip(s->clip)) {
                    t.voice = voices_->start(c, params);
                } else if (std::find(missingReported_.begin(), missingReported_.end(), s->clip) ==
                           missingReported_.end()) {
                    missingReported_.push_back(s->clip);
                    Log::warning("sound: no clip '" + s->clip + "' (object '" + s->gameObject().path() +
                                 "'); it plays silent");
                }
                continue;
            }
            if (t.voice < 0) continue;
            if (voices_->finished(t.voice)) {
                voices_->release(t.voice);
                t.voice = -1;
                if (s->isPlaying()) finishedSources.push_back(s->handle());
            } else if (!s->isPlaying()) {
                if (!s->loop && voices_->remainingSeconds(t.voice) > 0 &&
                    voices_->remainingSeconds(t.voice) <= kLetFinishSeconds)
                    draining_.push_back(t.voice);
                else
                    voices_->stop(t.voice);
                t.voice = -1;
            } else {
                voices_->update(t.voice, params);
            }
        }
        // Sources destroyed, deactivated or disabled since the last frame.
        for (auto it = tracked_.begin(); it != tracked_.end();) {
            if (it->second.seen) {
                ++it;
                continue;
            }
            voices_->stop(it->second.voice);
            it = tracked_.erase(it);
        }
    }
    for (Handle h : finishedSources)
        if (auto* s = dynamic_cast<AudioSource*>(world.componentAt(h))) s->markFinished();
}

} // namespace siren
