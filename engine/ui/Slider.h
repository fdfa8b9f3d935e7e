/*
 * A bounded number with bindings that answer its changes. setValue clamps it and runs those
 * bindings, while a direct write to value does neither.
 */
#pragma once
#include "engine/core/Component.h"

namespace siren {

class Slider : public Component {
public:
    float value = 0;
    // Must not exceed maxValue, since setValue passes both to std::clamp.
    float minValue = 0;
    float maxValue = 1;
    bool interactable = false; // display only unless the scene says otherwise
    std::vector<OpBinding> onValueChanged;

    // Fraction 0..1 of the range.
    float normalized() const { return maxValue > minValue ? (value - minValue) / (maxValue - minValue) : 0; }
    void setValue(float v);

    static void describe(Describe<Slider>& d) {
        d.field("value", &Slider::value)
            .field("minValue", &Slider::minValue)
            .field("maxValue", &Slider::maxValue)
            .field("interactable", &Slider::interactable)
            .field("onValueChanged", &Slider::onValueChanged);
    }
};

} // namespace siren
