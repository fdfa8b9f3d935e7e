#pragma once
// The settings that fit the game to its player: colours for the way they see, text and UI size,
// calmer lights and camera, switches held or toggled, captions for what is heard. Read them with
// accessibility(world) wherever they change what is shown or heard; each applies at once.
//
// For whoever draws a light that flashes (light bars, warnings): keep every light to
// maxFlashesPerSecond(accessibility(world)) flashes a second. For whoever moves the camera: with
// reduceCameraMotion, no shake at all and only gentle easing.
#include <optional>
#include <string_view>

namespace siren {

class World;

// Whose colour vision the guidance colours are chosen for (the minimap's route, destination and
// player, the guidance arrows, the timer's warning, the light bar's lamps).
enum class ColourVision { Off, Deuteranopia, Protanopia, Tritanopia };

// How a switch (the siren, the handbrake) follows its button or key: on for as long as it is held
// (Hold), or on at one press and off at the next (Toggle).
enum class PressMode { Hold, Toggle };

struct AccessibilitySettings {
    ColourVision colourVision = ColourVision::Off;
    float textScale = 1; // the player's text size: 1, 1.25 or 1.5 (kTextScales)
    float uiScale = 1;   // every UI element's size: 1, 1.25 or 1.5 (kUiScales)
    bool reduceFlashing = false;
    bool reduceCameraMotion = false;
    bool captions = false;
    PressMode siren = PressMode::Toggle;
    PressMode handbrake = PressMode::Hold;

    static constexpr float kTextScales[] = {1.0f, 1.25f, 1.5f};
    static constexpr float kUiScales[] = {1.0f, 1.25f, 1.5f};

    bool operator==(const AccessibilitySettings&) const = default;
};

// Settings file names: "off", "deuteranopia", "protanopia", "tritanopia"; "hold", "toggle".
const char* colourVisionName(ColourVision v);
std::optional<ColourVision> colourVisionFromName(std::string_view name);
const char* pressModeName(PressMode m);
std::optional<PressMode> pressModeFromName(std::string_view name);
// One of the offered sizes (kTextScales, kUiScales), to within a rounding; nothing otherwise.
std::optional<float> offeredScale(float value, const float (&offered)[3]);

// The most flashes a second any light of the game may make: 3 for everyone, 1 with reduceFlashing.
float maxFlashesPerSecond(const AccessibilitySettings& a);

// The World's settings (its SettingsService), or the defaults when it has none.
AccessibilitySettings accessibility(const World& world);

} // namespace siren
