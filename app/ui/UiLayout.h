#pragma once
// The engine's UI model laid out for one frame: every visible element of every active canvas, in
// drawing order (canvases by sortOrder, then creation; inside a canvas parents before children in
// hierarchy order). Rectangles are in reference units (1280 x 720), mapped to the window by
// UiTransform: each axis stretches with the window, text and corners scale with the smaller one.
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/UIRect.h"

namespace siren {

class World;
class GameObject;
class Image;
class Text;
class Button;
class Slider;

struct UiTransform {
    float scaleX = 1, scaleY = 1;
    static UiTransform forWindow(float width, float height);
    float uniform() const { return scaleX < scaleY ? scaleX : scaleY; }
    Vec2 toScreen(Vec2 ref) const { return {ref.x * scaleX, ref.y * scaleY}; }
    Vec2 toReference(Vec2 screen) const { return {screen.x / scaleX, screen.y / scaleY}; }
};

struct UiElement {
    GameObject* object = nullptr;
    UIRect::Rect rect;
    Image* image = nullptr;   // enabled components only
    Text* text = nullptr;
    Button* button = nullptr;
    Slider* slider = nullptr;
    Button* owner = nullptr;  // the button this element belongs to (itself or the nearest parent's)
    int canvasOrder = 0;
    // The screen dimmed under the frontmost open ModalPanel (object: the panel): it takes the
    // pointer, so nothing beneath it does.
    bool dim = false;
    // Beneath the frontmost open modal panel: drawn dimmed, takes neither the pointer nor focus.
    bool blocked = false;
    // Receives the pointer (and blocks what lies below): images, buttons, sliders and the dim.
    bool target() const { return !blocked && (image || button || slider || dim); }
};

// How dark the dim under a modal panel is.
constexpr float kModalDimAlpha = 0.6f;

std::vector<UiElement> layoutUi(World& world);

// An opaque plain rectangle: what lies wholly under it need not be drawn (llvmpipe pays for every
// covered pixel of every layer).
bool isOpaqueRect(const UiElement& e);
// For each element: true when a later opaque rectangle covers it completely.
std::vector<bool> coveredElements(const std::vector<UiElement>& elements);
// True when one opaque rectangle covers the whole reference screen (the 3D view is hidden).
bool uiCoversScreen(const std::vector<UiElement>& elements);

// The topmost pointer target under `p` (reference units), or null.
const UiElement* hitTest(const std::vector<UiElement>& elements, Vec2 p);

} // namespace siren
