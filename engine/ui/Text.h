#pragma once
#include <string>

#include "engine/core/Component.h"

namespace siren {

class Text : public Component {
public:
    std::string text;
    float fontSize = 24;     // reference units
    Color color{1, 1, 1, 1};
    std::string align = "center"; // "left", "center", "right"
    bool wrap = true;
    bool shrinkToFit = false; // a line wider than the rectangle is drawn smaller, to fit it
    bool shadow = false;      // a dark copy just below and right of it: readable over the 3D view

    static void describe(Describe<Text>& d) {
        d.field("text", &Text::text)
            .field("fontSize", &Text::fontSize)
            .field("color", &Text::color)
            .field("align", &Text::align)
            .field("wrap", &Text::wrap)
            .field("shrinkToFit", &Text::shrinkToFit)
            .field("shadow", &Text::shadow);
    }
};

} // namespace siren
