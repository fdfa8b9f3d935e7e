#pragma once
#include <vector>

#include "engine/core/Component.h"

namespace siren {

// A clickable element. Its bindings (operations of components, named in the scene file and checked
// when it loads) run when the player clicks it, in order.
class Button : public Component {
public:
    bool interactable = true;
    std::vector<OpBinding> onClick;
    // Held-button model for on-screen driving controls: true while the pointer holds it down.
    bool pressed = false;

    // Runs the bindings if the button is active, enabled and interactable; false otherwise.
    bool click();
    // Runs one binding as a click would (also used by the automation and tests).
    static bool runBinding(const OpBinding& b, const std::string& context);

    static void describe(Describe<Button>& d) {
        d.field("interactable", &Button::interactable).field("onClick", &Button::onClick).op("click", &Button::click);
    }
};

} // namespace siren
