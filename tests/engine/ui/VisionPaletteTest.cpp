// The guidance colours as each colour vision sees them: the palette for a vision, put through a
// simulation of that vision (Machado, Oliveira and Fernandes 2009, full strength, on linear light),
// keeps every pair that must be told apart at least kApart apart in CIELAB; the standard palette
// falls short of that for each of the three, which is why the settings offer them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/VisionPalette.h"

namespace siren::test {
namespace {

using Matrix = float[3][3];
const Matrix kSeenBy[] = {
    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    {{0.367322f, 0.860646f, -0.227968f}, {0.280085f, 0.672501f, 0.047413f}, {-0.011820f, 0.042940f, 0.968881f}},
    {{0.152286f, 1.052583f, -0.204868f}, {0.114503f, 0.786281f, 0.099216f}, {-0.003882f, -0.048116f, 1.051998f}},
    {{1.255528f, -0.076749f, -0.178779f}, {-0.078411f, 0.930809f, 0.147602f}, {0.004733f, 0.691367f, 0.303900f}},
};
constexpr ColourVision kVisions[] = {ColourVision::Off, ColourVision::Deuteranopia, ColourVision::Protanopia,
                                     ColourVision::Tritanopia};
constexpr double kApart = 40; // CIE76: the marks are small and seen at a glance

double toLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

struct Lab {
    double l, a, b;
};

// The colour as someone with `vision` sees it, in CIELAB (D65).
Lab seen(Color c, ColourVision vision) {
    const Matrix& m = kSeenBy[int(vision)];
    const double in[3] = {toLinear(c.r), toLinear(c.g), toLinear(c.b)};
    double lin[3];
    for (int i = 0; i < 3; ++i) lin[i] = std::clamp(m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2], 0.0, 1.0);
    const double x = (0.4124 * lin[0] + 0.3576 * lin[1] + 0.1805 * lin[2]) / 0.95047;
    const double y = 0.2126 * lin[0] + 0.7152 * lin[1] + 0.0722 * lin[2];
    const double z = (0.0193 * lin[0] + 0.1192 * lin[1] + 0.9505 * lin[2]) / 1.08883;
    auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double apart(Color a, Color b, ColourVision vision) {
    Lab p = seen(a, vision), q = seen(b, vision);
    return std::sqrt((p.l - q.l) * (p.l - q.l) + (p.a - q.a) * (p.a - q.a) + (p.b - q.b) * (p.b - q.b));
}

Color rgb(int r, int g, int b) { return Color{r / 255.0f, g / 255.0f, b / 255.0f, 1}; }
const Color kMinimapGround = rgb(13, 27, 42); // the minimap's panel (GamePlay.json)
const Color kWhiteText = rgb(255, 255, 255);  // the timer as it runs
const Color kAsphalt = rgb(61, 61, 66);       // the road under the guidance arrow (materials.json)

struct Pair {
    std::string what;
    Color a, b;
};

std::vector<Pair> mustDiffer(const VisionPalette& p) {
    return {{"route and destination", p.route, p.destination},
            {"route and player", p.route, p.player},
            {"destination and player", p.destination, p.player},
            {"route and the map's ground", p.route, kMinimapGround},
            {"destination and the map's ground", p.destination, kMinimapGround},
            {"player and the map's ground", p.player, kMinimapGround},
            {"route and the map's roads", p.route, kMinimapRoad},
            {"destination and the map's roads", p.destination, kMinimapRoad},
            {"player and the map's roads", p.player, kMinimapRoad},
            {"the timer's warning and its usual white", p.warning, kWhiteText},
            {"the light bar's two lamps", p.lampA, p.lampB},
            {"the guidance arrow and the road", p.guide, kAsphalt}};
}

// The closest of the pairs, as `vision` sees them.
std::pair<double, std::string> closest(const VisionPalette& p, ColourVision vision) {
    std::pair<double, std::string> worst{1e9, ""};
    for (const Pair& pair : mustDiffer(p)) worst = std::min(worst, {apart(pair.a, pair.b, vision), pair.what});
    return worst;
}

TEST(VisionPalette, EachPaletteKeepsItsMarksApartForItsVision) {
    for (ColourVision v : kVisions) {
        auto [distance, what] = closest(visionPalette(v), v);
        EXPECT_GE(distance, kApart) << colourVisionName(v) << ": " << what;
    }
}

TEST(VisionPalette, TheStandardPaletteFallsShortForEachOfTheThree) {
    for (ColourVision v : {ColourVision::Deuteranopia, ColourVision::Protanopia, ColourVision::Tritanopia}) {
        auto [distance, what] = closest(visionPalette(ColourVision::Off), v);
        EXPECT_LT(distance, kApart) << colourVisionName(v) << ": the standard colours would do (" << what << ")";
    }
}

} // namespace
} // namespace siren::test
