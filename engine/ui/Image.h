#pragma once
#include <string>

#include "engine/core/Component.h"

namespace siren {

// A filled rectangle (or a named picture) with a colour; disabling the component hides it.
class Image : public Component {
public:
    Color color{1, 1, 1, 1};
    std::string sprite;     // empty: plain colour; else a named picture the renderer knows
    float cornerRadius = 0;

    static void describe(Describe<Image>& d) {
        d.field("color", &Image::color).field("sprite", &Image::sprite).field("cornerRadius", &Image::cornerRadius);
    }
};

} // namespace siren
