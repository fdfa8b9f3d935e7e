#pragma once
// The player's hands on the UI: pointers (the mouse and every finger on a touch screen, each on its
// own) and keyboard/gamepad focus.
// Pointers: pressing on a button holds it (Button::pressed, for the on-screen driving controls) for
// as long as the pointer stays on it; sliding off lets go without a click, except that a pointer
// holding a driving control that slides onto another one holds that one instead (one thumb steers
// left and right). Releasing over the held button clicks it, once. An interactable slider follows
// the pointer that pressed on it until that pointer lets go. A button is pressed while any pointer
// holds it, so two fingers hold two controls at once. A pointer that vanishes (the window lost the
// fingers) lets go without a click.
// Focus: next/previous go through the interactable buttons in drawing order, the arrows to the
// nearest one in that direction; activate clicks the focused one.
#include <cstdint>
#include <vector>

#include "app/ui/UiLayout.h"
#include "engine/core/Input.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"

namespace siren {

enum class FocusMove { Next, Previous, Up, Down, Left, Right };

// One pointer's reading this frame, in reference units.
struct PointerSample {
    bool mouse = true; // else a finger
    int64_t id = 0;    // the finger's id (ignored for the mouse)
    Vec2 position{0};
    bool down = false;
};

// The mouse and the fingers of an InputState (the mouse only while `withMouse`).
std::vector<PointerSample> pointerSamples(const InputState& input, bool withMouse = true);

class UiInteraction {
public:
    // Once a frame, before the world steps: every pointer there is; one missing from an earlier
    // frame has vanished. `minTouch`: the least touch target, in reference units (see hitTest).
    void pointers(const std::vector<UiElement>& elements, const std::vector<PointerSample>& samples,
                  float minTouch = 0);
    // The mouse alone.
    void pointer(const std::vector<UiElement>& elements, Vec2 p, bool down) {
        pointers(elements, {PointerSample{true, 0, p, down}});
    }
    void moveFocus(const std::vector<UiElement>& elements, FocusMove move);
    // Clicks the focused button; false when there is none (or it is not interactable, or a modal
    // panel has opened over it: the focus is dropped then).
    bool activateFocused(const std::vector<UiElement>& elements);
    // Drops what refers to a scene that is gone.
    void reset();

    Button* focused() const { return focused_.get(); }
    // The button the mouse holds (else the first one a finger holds).
    Button* held() const;
    Button* hovered() const { return hovered_.get(); }

private:
    struct Track {
        bool mouse = true;
        int64_t id = 0;
        bool down = false;
        bool seen = false;
        Ref<Button> held;
        bool heldIsDrivingControl = false;
        Ref<Slider> dragging;
        UIRect::Rect dragRect;
    };
    Track& track(const PointerSample& s, bool& fresh);
    void follow(Track& t, bool fresh, const std::vector<UiElement>& elements, const PointerSample& s, float minTouch);
    void applyPressed();

    std::vector<Track> tracks_;
    std::vector<Ref<Button>> pressed_; // the buttons set pressed, to let go of when no pointer holds them
    Ref<Button> focused_, hovered_;
};

// Active, enabled and interactable.
bool buttonUsable(const Button* b);

} // namespace siren
