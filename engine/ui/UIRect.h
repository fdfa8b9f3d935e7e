#pragma once
#include "engine/core/Component.h"

namespace siren {

// Where a UI element sits inside its parent's rectangle. Anchors are fractions of the parent (0,0 top
// left, 1,1 bottom right); with equal anchors the element has `size` and sits at the anchor point
// plus `offset`, placed by its `pivot`; with stretched anchors `size` is added to the stretched size.
class UIRect : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 offset{0, 0};
    Vec2 size{100, 40};

    struct Rect {
        float x = 0, y = 0, w = 0, h = 0;
        bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
    };
    // The rectangle inside a parent rectangle; `scale` multiplies size and offset (a subtree drawn
    // smaller or larger as a whole).
    Rect resolve(const Rect& parent, float scale = 1) const;
    // The rectangle in reference units, through the UIRects of the parents (up to the canvas).
    Rect screenRect() const;

    static void describe(Describe<UIRect>& d) {
        d.field("anchorMin", &UIRect::anchorMin)
            .field("anchorMax", &UIRect::anchorMax)
            .field("pivot", &UIRect::pivot)
            .field("offset", &UIRect::offset)
            .field("size", &UIRect::size);
    }
};

} // namespace siren
