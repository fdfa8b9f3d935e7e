/*
 * Draws the UI elements into an ImGui draw list in vector order, so later ones lie on top. drawUi
 * leaves out those coveredElements marks, maps each rectangle to the screen through the
 * UiTransform and stacks the element's parts: slider or image, minimap, text, then focus ring.
 * Sizes given in UI units are scaled by the same transform, so corners, text and ring grow with
 * the layout. loadUiFont has to run before the font atlas is built.
 */
#include "app/ui/UiDrawer.h"
#include "app/ui/MinimapView.h"
#include "app/ui/UiText.h"
#include "engine/core/GameObject.h"
#include "game/gameplay/Minimap.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <imgui.h>
#include <string>

#include "engine/core/Log.h"
#include "engine/ui/VisionPalette.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace siren {

namespace {

constexpr float kFontPixels = 40; // atlas size; drawn scaled to each label's size

ImU32 color(const Color& c, float alphaScale = 1, float rgbScale = 1) {
    return ImGui::ColorConvertFloat4ToU32(
        ImVec4(c.r * rgbScale, c.g * rgbScale, c.b * rgbScale, std::clamp(c.a * alphaScale, 0.0f, 1.0f)));
}

struct ScreenRect {
    ImVec2 min, max;
};

ScreenRect toScreen(const UIRect::Rect& r, const UiTransform& t) {
    Vec2 a = t.toScreen({r.x, r.y}), b = t.toScreen({r.x + r.w, r.y + r.h});
    return {ImVec2(a.x, a.y), ImVec2(b.x, b.y)};
}

void drawImage(ImDrawList& list, const UiElement& e, const ScreenRect& r, const UiTransform& t,
               const UiDrawState& s) {
    const Image& img = *e.image;
    float rgb = 1;
    // The order ranks the states: disabled beats held or pressed, which beats hovered.
    if (e.button) { // the button's own picture shows its state
        if (!e.button->interactable) rgb = 0.6f; // darker, never see-through (a box may be a button)
        else if (e.button == s.held || e.button->pressed) rgb = 0.78f;
        else if (e.button == s.hovered) rgb = 0.96f;
    }
    ImU32 c = color(img.color, 1, rgb);
    if ((c & IM_COL32_A_MASK) == 0) return;
    if (img.sprite == "circle") {
        ImVec2 centre((r.min.x + r.max.x) * 0.5f, (r.min.y + r.max.y) * 0.5f);
        // The largest circle that fits, centred: a 100 by 60 rectangle gives radius 30.
        float radius = std::min(r.max.x - r.min.x, r.max.y - r.min.y) * 0.5f;
        list.AddCircleFilled(centre, radius, c, 32);
        return;
    }
    list.AddRectFilled(r.min, r.max, c, img.cornerRadius * t.uniform());
}

void drawSlider(ImDrawList& list, const UiElement& e, const ScreenRect& r) {
    const Slider& s = *e.slider;
    float h = r.max.y - r.min.y;
    list.AddRectFilled(r.min, r.max, IM_COL32(0, 0, 0, 90), h * 0.5f);
    // Keeps the fill and the knob within the track even if the value lies outside its range.
    float f = std::clamp(s.normalized(), 0.0f, 1.0f);
    if (f > 0) {
        ImVec2 end(r.min.x + (r.max.x - r.min.x) * f, r.max.y);
        // A slider's image only lends its colour to the fill; drawUi doesn't draw it as a picture.
        ImU32 fill = e.image ? color(e.image->color) : IM_COL32(90, 200, 90, 255);
        list.AddRectFilled(r.min, end, fill, h * 0.5f);
    }
    // The knob marks a slider that can be moved. It is wider than the track is high: 28 pixels
    // across on a track of 20.
    if (s.interactable) {
        float x = r.min.x + (r.max.x - r.min.x) * f;
        list.AddCircleFilled(ImVec2(x, (r.min.y + r.max.y) * 0.5f), h * 0.7f, IM_COL32(245, 245, 245, 255), 20);
    }
}

void drawText(ImDrawList& list, ImFont* font, const UiElement& e, const UiTransform& t) {
    const Text& tx = *e.text;
    if (tx.text.empty() || !font) return;
    TextBlock block = layoutElementText(*font, e, t);
    ImU32 c = color(tx.color);
    if (tx.shadow) {
        const float d = std::max(1.0f, block.size * 0.06f);
        // The shadow fades with its text: at alpha 0.5 it is 85 instead of 170.
        const ImU32 dark = IM_COL32(0, 0, 0, int(170 * std::clamp(tx.color.a, 0.0f, 1.0f)));
        // All shadows go down before any letters, so no line's shadow falls on another line's
        // text.
        for (auto& l : block.lines) list.AddText(font, block.size, ImVec2(l.x + d, l.y + d), dark, l.begin, l.end);
    }
    for (auto& l : block.lines) list.AddText(font, block.size, ImVec2(l.x, l.y), c, l.begin, l.end);
}

} // namespace

TextBlock layoutElementText(ImFont& font, const UiElement& e, const UiTransform& t) {
    const Text& tx = *e.text;
    const Vec2 a = t.toScreen({e.rect.x, e.rect.y}), b = t.toScreen({e.rect.x + e.rect.w, e.rect.y + e.rect.h});
    // The wanted size before fitting: fontSize 20 at a uniform scale of 1.5 and an element scale
    // of 1 asks for 30 pixels. The player's text scale is handed to fittedTextSize separately.
    const float base = tx.fontSize * t.uniform() * e.scale;
    return layoutText(font, tx, a.x, a.y, b.x, b.y, fittedTextSize(font, tx, a.x, a.y, b.x, b.y, base, t.textScale));
}

ImFont* loadUiFont(const std::filesystem::path& fontFile) {
    ImGuiIO& io = ImGui::GetIO();
    // With an error code exists doesn't throw; a failed check counts as no file and leads to the
    // built-in font.
    std::error_code ec;
    if (std::filesystem::exists(fontFile, ec)) {
        // Latin, punctuation, the euro sign and the two stars of the best times.
        static const ImWchar ranges[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x2010, 0x2027, 0x20AC, 0x20AC,
                                         0x2605, 0x2606, 0};
        // ImGui keeps the pointer to the ranges until the atlas is built, so the array must be
        // static. A null result falls through to the built-in font.
        if (ImFont* f = io.Fonts->AddFontFromFileTTF(fontFile.string().c_str(), kFontPixels, nullptr, ranges)) return f;
    }
    Log::warning("ui: font " + fontFile.string() + " not found (package fonts-dejavu-core); using the built-in font");
    ImFontConfig cfg;
    cfg.SizePixels = 13;
    return io.Fonts->AddFontDefault(&cfg);
}

void drawUi(ImDrawList& list, ImFont* font, const std::vector<UiElement>& elements, const UiTransform& t,
            const UiDrawState& s) {
    std::vector<bool> covered = coveredElements(elements);
    for (size_t i = 0; i < elements.size(); ++i) {
        if (covered[i]) continue;
        const UiElement& e = elements[i];
        ScreenRect r = toScreen(e.rect, t);
        if (e.dim) {
            list.AddRectFilled(r.min, r.max, IM_COL32(0, 0, 0, int(kModalDimAlpha * 255)));
            continue;
        }
        // The slider is tested first because its image, if it has one, is only a colour source.
        if (e.slider) drawSlider(list, e, r);
        else if (e.image) drawImage(list, e, r, t, s);
        // Drawn after the image, so an image on the same element serves as the map's background.
        if (auto* mm = e.object ? e.object->getComponent<Minimap>() : nullptr)
            drawMinimap(list, *mm, r.min.x, r.min.y, r.max.x, r.max.y, t.uniform(), visionPalette(s.colourVision));
        if (e.text) drawText(list, font, e, t);
        // The null test matters: with nothing focused, elements without a button would otherwise
        // match and get a ring.
        if (e.button && e.button == s.focused) {
            // The ring stands 3 UI units outside the rectangle, leaving the button's own picture
            // uncovered at its edge.
            float pad = 3 * t.uniform();
            list.AddRect(ImVec2(r.min.x - pad, r.min.y - pad), ImVec2(r.max.x + pad, r.max.y + pad),
                         IM_COL32(255, 220, 60, 255), 6 * t.uniform(), 0, std::max(2.0f, 3 * t.uniform()));
        }
    }
}

} // namespace siren
