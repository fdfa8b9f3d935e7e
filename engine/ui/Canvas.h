#pragma once
#include "engine/core/Component.h"

namespace siren {

// Root of a UI tree. Layout is in reference units (1280 x 720) scaled to the window.
class Canvas : public Component {
public:
    int sortOrder = 0; // higher draws on top

    static constexpr float kReferenceWidth = 1280;
    static constexpr float kReferenceHeight = 720;

    static void describe(Describe<Canvas>& d) { d.field("sortOrder", &Canvas::sortOrder); }
};

} // namespace siren
