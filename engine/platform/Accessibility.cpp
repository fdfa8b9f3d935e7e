/*
 * Converts accessibility choices to and from their settings names, and reads the current ones from
 * the World's SettingsService.
 */
#include "engine/platform/Accessibility.h"

#include <cmath>

#include "engine/platform/SettingsService.h"

namespace siren {

const char* colourVisionName(ColourVision v) {
    switch (v) {
    case ColourVision::Deuteranopia: return "deuteranopia";
    case ColourVision::Protanopia: return "protanopia";
    case ColourVision::Tritanopia: return "tritanopia";
    // Off shares the final return with any value outside the enum, so the result is never null.
    case ColourVision::Off: break;
    }
    return "off";
}

std::optional<ColourVision> colourVisionFromName(std::string_view name) {
    // Compares against colourVisionName(), so both directions use the same spelling; a new
    // enumerator must also join this list.
    for (ColourVision v : {ColourVision::Off, ColourVision::Deuteranopia, ColourVision::Protanopia, ColourVision::Tritanopia})
        if (name == colourVisionName(v)) return v;
    return std::nullopt;
}

const char* pressModeName(PressMode m) { return m == PressMode::Hold ? "hold" : "toggle"; }

std::optional<PressMode> pressModeFromName(std::string_view name) {
    if (name == "hold") return PressMode::Hold;
    if (name == "toggle") return PressMode::Toggle;
    return std::nullopt;
}

std::optional<float> offeredScale(float value, const float (&offered)[3]) {
    // Returns the offered size, not the input: 1.2499 becomes exactly 1.25, while 1.2 matches
    // nothing. NaN fails each comparison.
    for (float s : offered)
        if (std::fabs(value - s) < 0.005f) return s;
    return std::nullopt;
}

float maxFlashesPerSecond(const AccessibilitySettings& a) { return a.reduceFlashing ? 1.0f : 3.0f; }

AccessibilitySettings accessibility(const World& world) {
    const SettingsService* s = settingsService(world);
    return s ? s->accessibility() : AccessibilitySettings{};
}

} // namespace siren
