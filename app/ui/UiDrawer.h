#pragma once
// Draws the laid-out UI with Dear ImGui's draw lists: images as filled (rounded) rectangles in their
// colour, text in the one bundled font, sliders as a track with a fill, buttons tinted by state
// (disabled, held, hovered) and a ring round the one with keyboard focus. The loading overlay and
// the fade are ordinary images. Needs an ImGui frame in progress.
#include <filesystem>
#include <vector>

#include "app/ui/UiLayout.h"
#include "app/ui/UiText.h"
#include "engine/platform/Accessibility.h"

struct ImFont;
struct ImDrawList;

namespace siren {

class Button;
class Text;

// Where an element's text is drawn: at its font size times the UI's scale (and the element's own),
// grown by the player's text size as far as its rectangle has room (fittedTextSize).
TextBlock layoutElementText(ImFont& font, const UiElement& e, const UiTransform& t);

// DejaVu Sans from the system's font package, else ImGui's own font. Call before the font atlas
// is built (before the renderer backend's first frame).
ImFont* loadUiFont(const std::filesystem::path& fontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");

struct UiDrawState {
    const Button* focused = nullptr;
    const Button* held = nullptr;
    const Button* hovered = nullptr;
    ColourVision colourVision = ColourVision::Off; // the minimap's colours
};

void drawUi(ImDrawList& list, ImFont* font, const std::vector<UiElement>& elements, const UiTransform& transform,
            const UiDrawState& state);

} // namespace siren
