#pragma once
// The engine's UI model laid out for one frame: every visible element of every active canvas, in
// drawing order (canvases by sortOrder, then creation; inside a canvas parents before children in
// hierarchy order). Rectangles are in reference units on a canvas of the window's shape (see
// Canvas: 1280 x 720 at 16:9, taller or wider otherwise), mapped to window pixels by UiTransform
// with one scale for both axes.
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIRect.h"

namespace siren {

class World;
class GameObject;
class Image;
class Text;
class Button;
class Slider;

struct UiTransform {
    float scale = 1;                                               // window pixels per reference unit
    Vec2 canvas{Canvas::kReferenceWidth, Canvas::kReferenceHeight}; // the canvas, in reference units
    float textScale = 1;                                           // the player's text size (1 = 100 %)
    // `uiScale`: the player's UI scale (1 = 100 %): fewer, larger reference units (see Canvas).
    static UiTransform forWindow(float width, float height, float textScale = 1, float uiScale = 1);
    float uniform() const { return scale; }
    Vec2 toScreen(Vec2 ref) const { return ref * scale; }
    Vec2 toReference(Vec2 screen) const { return screen / scale; }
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
    // Part of the on-screen driving controls (a canvas with CarControls).
    bool drivingControl = false;
    // The size its subtree is drawn at: below 1 where a panel was fitted into a canvas too small
    // for it (a large UI scale); text sizes follow it.
    float scale = 1;
    // Placed over a point of the 3D world (WorldAnchor): it moves with the camera.
    bool worldAnchored = false;
    // Receives the pointer (and blocks what lies below): images, buttons, sliders and the dim.
    bool target() const { return !blocked && (image || button || slider || dim); }
};

// The least size of a touch target on the screen, each way: a fingertip's.
constexpr float kMinTouchMillimetres = 9;

// How dark the dim under a modal panel is.
constexpr float kModalDimAlpha = 0.6f;

// `canvas`: the canvas size in reference units (UiTransform::canvas of the window).
// `safeInset`: reference units at the left and right edges kept clear of what is anchored there (a
// phone's cut-out); what stretches across the whole width (backgrounds, dims) still reaches the edges.
// An element of fixed size larger than the canvas (a panel at a large UI scale) is drawn smaller, with
// everything in it, to fit.
std::vector<UiElement> layoutUi(World& world, Vec2 canvas = {Canvas::kReferenceWidth, Canvas::kReferenceHeight},
                                float safeInset = 0);

// The player's sizes for the UI: text size and UI scale (1 = 100 %), and the pixels kept clear at
// the window's left and right edges (a phone's cut-out).
struct UiSizes {
    float textScale = 1;
    float uiScale = 1;
    float safeInsetPixels = 0;
};

struct ScreenLayout {
    std::vector<UiElement> elements;
    UiTransform transform; // at the UI scale the screen was laid out at
    float uiScale = 1;     // that scale: the player's, or less where the screen had no room for it
};

// The UI of a window as the player sees it. The UI scale is how large it may grow: a screen grows
// as far as nothing that stood apart at 100 % comes to overlap and nothing more leaves the window;
// a screen with room takes the whole UI scale.
ScreenLayout layoutScreen(World& world, float windowWidth, float windowHeight, const UiSizes& sizes);

// One object is the other or holds it (a button and its label): what may overlap on screen.
bool relatedObjects(const GameObject* a, const GameObject* b);

// Leaves out the on-screen driving controls: while they are hidden they are neither drawn nor hit.
void withoutDrivingControls(std::vector<UiElement>& elements);

// An opaque plain rectangle: what lies wholly under it need not be drawn (llvmpipe pays for every
// covered pixel of every layer).
bool isOpaqueRect(const UiElement& e);
// For each element: true when a later opaque rectangle covers it completely.
std::vector<bool> coveredElements(const std::vector<UiElement>& elements);
// True when one opaque rectangle covers the whole canvas (the 3D view is hidden).
bool uiCoversScreen(const std::vector<UiElement>& elements, Vec2 canvas = {Canvas::kReferenceWidth, Canvas::kReferenceHeight});

// Where a finger on a button or an interactable slider counts: its rectangle, grown about its
// centre to at least `minTouch` each way (a small button keeps a finger-sized target).
UIRect::Rect touchRect(const UiElement& e, float minTouch);
// The topmost pointer target under `p` (reference units), or null. Buttons and interactable sliders
// take the pointer on their touchRect; what lies on top of them still wins.
const UiElement* hitTest(const std::vector<UiElement>& elements, Vec2 p, float minTouch = 0);

} // namespace siren
