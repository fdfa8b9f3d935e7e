#pragma once
// A sound source: a clip name (NAME.wav of the sounds folder), volume, loop. The desktop mixer plays what
// the sources say; headless, a non-looping clip counts as playing for its length.
#include <string>
#include <string_view>

#include "engine/core/Component.h"

namespace siren {

class AudioSource final : public Component {
public:
    std::string clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool playOnAwake = false;
    bool mute = false;
    bool spatial = false; // 3D: quieter with distance from the listener (the camera)
    // 3D: fades out over the last fifth of this range and is silent beyond it (metres); the mixer
    // never carries a 3D sound further than its own limit (150 m) however large this is.
    float maxDistance = 150;
    std::string caption;  // shown when it plays and the player has captions on ("[Coins]")

    void play();
    void stop();
    bool isPlaying() const { return playing_; }
    // Increases with every play(): the mixer starts a new voice when it changes.
    uint64_t playSerial() const { return playSerial_; }
    int playCount() const { return playCount_; }
    // The mixer reports a finished non-looping voice.
    void markFinished() { playing_ = false; }

    void awake() override;
    void update() override;
    void onDisable() override;

    // Length used headless, or when the mixer does not know the clip (seconds).
    static void setClipLength(const std::string& clip, float seconds);
    static float clipLength(const std::string& clip);

    // The first source on `root` or below (inactive ones too) whose clip name starts with
    // `clipPrefix`; null when none.
    static AudioSource* firstWithClip(const GameObject& root, std::string_view clipPrefix);

    static void describe(Describe<AudioSource>& d);

private:
    bool playing_ = false;
    uint64_t playSerial_ = 0;
    int playCount_ = 0;
    double startedAt_ = 0;
};

} // namespace siren
