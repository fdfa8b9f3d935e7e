#pragma once
// The guidance colours for each colour vision (AccessibilitySettings::colourVision): the minimap's
// route, destination and player mark, the colour a text takes to warn (the timer's last seconds),
// the guidance arrow and the two lamps of a police light bar. Each palette keeps those apart for
// the vision it is chosen for (tests/engine/ui/VisionPaletteTest.cpp measures it); the minimap's
// marks differ in shape as well (a line, a ringed diamond, an outlined arrow).
//
// The 3D parts take their colours from materials.json, whose variants "NAME@deuteranopia" and so
// on hold the same arrow and lamp colours as these (the test keeps the two in step).
#include "engine/core/Math.h"
#include "engine/platform/Accessibility.h"

namespace siren {

struct VisionPalette {
    Color route;       // the minimap's route line
    Color destination; // the minimap's destination mark
    Color player;      // the minimap's player arrow
    Color warning;     // a text that warns
    Color guide;       // the guidance arrow
    Color lampA, lampB; // a light bar's two lamps (red and blue for most players)
};

const VisionPalette& visionPalette(ColourVision v);

// What the minimap draws under the marks: its roads (the same in every palette).
inline constexpr Color kMinimapRoad{135 / 255.0f, 142 / 255.0f, 155 / 255.0f, 0.86f};

} // namespace siren
