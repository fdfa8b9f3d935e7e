/*
 * Tracks whether a source counts as playing, measured on the world's realtime clock; the code here
 * outputs no sound itself. play() notes the start time, and update() clears the flag once the
 * clip's length has passed. Lengths come from one table shared by all sources and guarded by a
 * mutex.
 */
#include "engine/audio/AudioSource.h"

#include <map>
#include <mutex>
#include <vector>

#include "engine/audio/Captions.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace siren {

namespace {
// Built on first use, so it exists whenever it is asked for; hold lengthsMutex() while using the
// returned map.
std::map<std::string, float>& lengths() {
    static std::map<std::string, float> m;
    return m;
}
std::mutex& lengthsMutex() {
    static std::mutex m;
    return m;
}
} // namespace

void AudioSource::setClipLength(const std::string& clip, float seconds) {
    std::lock_guard lock(lengthsMutex());
    lengths()[clip] = seconds;
}

float AudioSource::clipLength(const std::string& clip) {
    std::lock_guard lock(lengthsMutex());
    auto it = lengths().find(clip);
    // A clip with no recorded length counts as one second long.
    return it == lengths().end() ? 1.0f : it->second;
}

void AudioSource::play() {
    playing_ = true;
    ++playSerial_;
    ++playCount_;
    // Calling play() on a source that is already playing restarts its time from here.
    startedAt_ = world().time().realtime;
    if (!caption.empty() && gameObject().activeInHierarchy()) siren::caption(world(), caption);
}

void AudioSource::stop() { playing_ = false; }

void AudioSource::awake() {
    if (playOnAwake) play();
}

void AudioSource::onDisable() { playing_ = false; }

void AudioSource::update() {
    // A 3 s clip at pitch 1.5 ends after 2 s. The 0.05 floor keeps a zero or negative pitch from
    // breaking the division. Looping sources run on until stop() or onDisable().
    if (playing_ && !loop && world().time().realtime - startedAt_ > clipLength(clip) / std::max(pitch, 0.05f))
        playing_ = false;
}

// Returns the first match in the order the search delivers, or null; an empty prefix matches the
// first source found.
AudioSource* AudioSource::firstWithClip(const GameObject& root, std::string_view clipPrefix) {
    std::vector<AudioSource*> sources;
    root.getComponentsInChildren<AudioSource>(sources, true);
    for (AudioSource* a : sources)
        if (std::string_view(a->clip).substr(0, clipPrefix.size()) == clipPrefix) return a;
    return nullptr;
}

void AudioSource::describe(Describe<AudioSource>& d) {
    d.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("mute", &AudioSource::mute)
        .field("spatial", &AudioSource::spatial)
        .field("maxDistance", &AudioSource::maxDistance)
        .field("caption", &AudioSource::caption)
        .op("play", &AudioSource::play)
        .op("stop", &AudioSource::stop);
}

} // namespace siren
