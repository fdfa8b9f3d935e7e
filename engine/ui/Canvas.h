#pragma once
#include "engine/core/Component.h"

namespace siren {

// Root of a UI tree. Layout is in reference units: a 1280 x 720 frame scaled to the window by one
// factor, the smaller of width / 1280 and height / 720, so elements keep their proportions (circles
// stay round) at any window shape; the canvas grows along the window's longer side (1280 x 960 at
// 4:3, 1707 x 720 at 21:9) and what is anchored to an edge or corner stays there.
class Canvas : public Component {
public:
    int sortOrder = 0; // higher draws on top

    static constexpr float kReferenceWidth = 1280;
    static constexpr float kReferenceHeight = 720;

    // Window pixels per reference unit. The player's UI scale (1 = 100 %) enlarges every element,
    // so the canvas has fewer units (panels larger than it are fitted back in by the layout).
    static float scaleForWindow(float width, float height, float uiScale = 1) {
        if (width <= 0 || height <= 0) return 1;
        float sx = width / kReferenceWidth, sy = height / kReferenceHeight;
        return (sx < sy ? sx : sy) * (uiScale > 0 ? uiScale : 1);
    }
    // The canvas of a window, in reference units.
    static Vec2 sizeForWindow(float width, float height, float uiScale = 1) {
        if (width <= 0 || height <= 0) return {kReferenceWidth, kReferenceHeight};
        float s = scaleForWindow(width, height, uiScale);
        return {width / s, height / s};
    }

    static void describe(Describe<Canvas>& d) { d.field("sortOrder", &Canvas::sortOrder); }
};

} // namespace siren
