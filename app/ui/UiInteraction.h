#pragma once
// The player's hands on the UI: a pointer (mouse, or a tap) and keyboard/gamepad focus.
// Pointer: pressing on a button holds it (Button::pressed, for on-screen driving controls) until
// the pointer is released; releasing over the same button clicks it. An interactable slider follows
// the pointer while held. Focus: next/previous go through the interactable buttons in drawing
// order, the arrows to the nearest one in that direction; activate clicks the focused one.
#include <vector>

#include "app/ui/UiLayout.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"

namespace siren {

enum class FocusMove { Next, Previous, Up, Down, Left, Right };

class UiInteraction {
public:
    // Once a frame, before the world steps: `p` in reference units.
    void pointer(const std::vector<UiElement>& elements, Vec2 p, bool down);
    void moveFocus(const std::vector<UiElement>& elements, FocusMove move);
    // Clicks the focused button; false when there is none (or it is not interactable, or a modal
    // panel has opened over it: the focus is dropped then).
    bool activateFocused(const std::vector<UiElement>& elements);
    // Drops what refers to a scene that is gone.
    void reset();

    Button* focused() const { return focused_.get(); }
    Button* held() const { return held_.get(); }
    Button* hovered() const { return hovered_.get(); }

private:
    Ref<Button> held_, focused_, hovered_;
    Ref<Slider> dragging_;
    UIRect::Rect dragRect_;
    bool wasDown_ = false;
};

// Active, enabled and interactable.
bool buttonUsable(const Button* b);

} // namespace siren
