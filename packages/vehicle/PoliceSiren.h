#pragma once
// The light bar and siren of a police vehicle. Off is dark and silent; every other mode flashes the
// bar red and blue in its own pattern (LightBarPattern: steady, wail, yelp) and loops its own siren
// clip: On the hi-lo tones (onClip), Wail a slow rise and fall of pitch (wailClip), Yelp a fast one
// (yelpClip). The light bar is every MeshRenderer on this object or below it whose object's name
// starts with "LightBar": material slots 1 and 2 (the two lamps) show the lit colour while their
// group is lit and `darkMaterial` otherwise; a renderer with fewer slots flashes its tint instead.
// On a model file the lamps are its parts "LightBar_Red_1".."_n" and "LightBar_Blue_1".."_n" (the
// renderer gives a lit one its glow and the pool of light on the road): each segment's emissive
// follows its brightness, and `segments` is the model's. The model is `lamps`, or the first
// MeshRenderer of the vehicle (this object's parent and below) that has those parts.
// `lights()` holds every segment's brightness.
//
// No lamp flashes more times in any second than maxFlashesPerSecond (3, or 1 with the player's
// reduce flashing, which also softens each flash: LightBarPattern keeps to both).
//
// `mode` may also be written as a field (scene files, scripts): the change shows at the next update.
// The lamps take the colours of the player's colour vision (materials.json's variants, the
// palette's for a tinted bar or a model's lamps), and a change of mode is captioned ("[Siren:
// wail]") for a player with captions on.
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/platform/Accessibility.h"
#include "packages/vehicle/LightBarPattern.h"

namespace siren {

class MeshRenderer;

class PoliceSiren final : public Component {
public:
    int32_t segments = 1; // lamps a side (LightBar_Red_1.._n and LightBar_Blue_1.._n of a model)
    std::string redMaterial = "siren_red";
    std::string blueMaterial = "siren_blue";
    std::string darkMaterial = "chrome";
    std::string onClip = "siren";
    std::string wailClip = "siren_wail";
    std::string yelpClip = "siren_yelp";
    Ref<AudioSource> sound; // empty: the first AudioSource here or below playing a clip named "siren..."
    Ref<MeshRenderer> lamps;

    SirenMode mode() const { return static_cast<SirenMode>(mode_); }
    void setMode(SirenMode m);
    void switchOn() { setMode(SirenMode::On); }
    void switchOff() { setMode(SirenMode::Off); }
    // On becomes Off and Off becomes On; Wail and Yelp stay as they are.
    void toggle();
    bool isSounding() const { return mode() != SirenMode::Off; }
    // Which lamp is lit: 0 red, 1 blue, -1 none.
    int litLamp() const { return litLamp_; }
    // Every segment's brightness now (all dark while off).
    const LightBarState& lights() const { return lights_; }

    void start() override;
    void onEnable() override;
    void update() override;
    void onDisable() override;

    static void describe(Describe<PoliceSiren>& d);

private:
    void setModeNumber(int32_t m);
    void apply();
    void showLights();
    void findLampModel();
    void colourModelLamps(ColourVision vision);
    void showLamp(int lamp);
    AudioSource* findSound();

    int32_t mode_ = 0;
    int32_t applied_ = -1;
    int litLamp_ = -1;
    double phaseTime_ = 0; // seconds since the mode began
    LightBarState lights_;
    struct Bar {
        Ref<MeshRenderer> renderer;
        std::vector<std::string> materials; // as the scene made them (shown while off)
        Color tint;
    };
    std::vector<Bar> bars_;
    bool barsFound_ = false;
    std::vector<std::string> redLamps_, blueLamps_; // part names of `lamps`
    int lampVision_ = -1; // the colour vision the model's lamps were coloured for
};

} // namespace siren
