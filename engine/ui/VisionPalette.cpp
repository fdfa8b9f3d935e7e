#include "engine/ui/VisionPalette.h"

namespace siren {

namespace {

constexpr Color rgb(int r, int g, int b) { return Color{r / 255.0f, g / 255.0f, b / 255.0f, 1}; }

// For most players: the route blue, the destination yellow, the player red; red and blue lamps.
constexpr VisionPalette kStandard{rgb(40, 170, 255), rgb(255, 200, 40), rgb(235, 60, 60), rgb(255, 80, 60),
                                  rgb(51, 242, 77),  rgb(255, 31, 26),  rgb(26, 64, 255)};
// Red and green look alike to these two: blue against yellow and amber, the player white.
constexpr VisionPalette kDeuteranopia{rgb(0, 140, 255),  rgb(255, 200, 0), rgb(255, 255, 255), rgb(255, 170, 0),
                                      rgb(40, 160, 255), rgb(255, 170, 0), rgb(0, 110, 255)};
constexpr VisionPalette kProtanopia{rgb(0, 140, 255),  rgb(255, 220, 0), rgb(255, 255, 255), rgb(255, 220, 0),
                                    rgb(40, 160, 255), rgb(255, 220, 0), rgb(0, 110, 255)};
// Blue and yellow look alike: cyan against a pinkish red, the player white.
constexpr VisionPalette kTritanopia{rgb(0, 200, 200),  rgb(255, 60, 110), rgb(255, 255, 255), rgb(255, 60, 110),
                                    rgb(255, 60, 110), rgb(255, 40, 60),  rgb(0, 200, 200)};

} // namespace

const VisionPalette& visionPalette(ColourVision v) {
    switch (v) {
    case ColourVision::Deuteranopia: return kDeuteranopia;
    case ColourVision::Protanopia: return kProtanopia;
    case ColourVision::Tritanopia: return kTritanopia;
    case ColourVision::Off: break;
    }
    return kStandard;
}

} // namespace siren
