/*
 * Clamps a new value to the range and runs the bindings only on a change.
 */
#include "engine/ui/Slider.h"

#include <algorithm>

#include "engine/ui/Button.h"

namespace siren {

void Slider::setValue(float v) {
    v = std::clamp(v, minValue, maxValue);
    if (v == value) return;
    value = v;
    for (auto& b : onValueChanged) Button::runBinding(b, "slider");
}

} // namespace siren
