#pragma once
// The light bar and siren of a police vehicle. Off is dark and silent; every other mode flashes the
// bar red/blue and loops the siren sound: On steadily, Wail with a slow rise and fall of pitch, Yelp
// with a fast one. The light bar is every MeshRenderer on this object or below it whose object's name
// starts with "LightBar": material slots 1 and 2 (the two lamps) alternate between the lit colour and
// `darkMaterial`; a renderer with fewer slots flashes its tint instead.
//
// `mode` may also be written as a field (scene files, scripts): the change shows at the next update.
// The lamps take the colours of the player's colour vision (materials.json's variants, or the
// palette's for a tinted bar), keep to maxFlashesPerSecond with reduce flashing, and a change of
// mode is captioned ("[Siren: wail]") for a player with captions on.
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"

namespace siren {

class MeshRenderer;

enum class SirenMode : int32_t { Off = 0, On = 1, Wail = 2, Yelp = 3 };

class PoliceSiren final : public Component {
public:
    float flashInterval = 0.25f; // seconds per lamp
    std::string redMaterial = "siren_red";
    std::string blueMaterial = "siren_blue";
    std::string darkMaterial = "chrome";
    Ref<AudioSource> sound; // empty: the first AudioSource here or below playing the "siren" clip

    SirenMode mode() const { return static_cast<SirenMode>(mode_); }
    void setMode(SirenMode m);
    void switchOn() { setMode(SirenMode::On); }
    void switchOff() { setMode(SirenMode::Off); }
    // On becomes Off and Off becomes On; Wail and Yelp stay as they are.
    void toggle();
    bool isSounding() const { return mode() != SirenMode::Off; }
    // Which lamp is lit: 0 red, 1 blue, -1 none.
    int litLamp() const { return litLamp_; }
    // Seconds each lamp stays lit in the current mode and settings.
    float lampInterval() const;

    void start() override;
    void onEnable() override;
    void update() override;
    void onDisable() override;

    static void describe(Describe<PoliceSiren>& d);

private:
    void setModeNumber(int32_t m);
    void apply();
    void showLamp(int lamp);
    AudioSource* findSound();

    int32_t mode_ = 0;
    int32_t applied_ = -1;
    int litLamp_ = -1;
    float phaseTime_ = 0;
    float pitchTime_ = 0;
    struct Bar {
        Ref<MeshRenderer> renderer;
        std::vector<std::string> materials; // as the scene made them (shown while off)
        Color tint;
    };
    std::vector<Bar> bars_;
    bool barsFound_ = false;
};

} // namespace siren
