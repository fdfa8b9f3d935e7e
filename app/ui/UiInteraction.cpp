#include "app/ui/UiInteraction.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"

namespace siren {

bool buttonUsable(const Button* b) { return b && b->isActiveAndEnabled() && b->interactable; }

namespace {

float sliderValueAt(const Slider& s, const UIRect::Rect& r, Vec2 p) {
    float t = r.w > 0 ? std::clamp((p.x - r.x) / r.w, 0.0f, 1.0f) : 0.0f;
    return s.minValue + t * (s.maxValue - s.minValue);
}

// The element drawn for a button: its own (the first entry that is the button).
const UiElement* elementOf(const std::vector<UiElement>& elements, const Button* b) {
    for (auto& e : elements)
        if (e.button == b) return &e;
    return nullptr;
}

} // namespace

void UiInteraction::pointer(const std::vector<UiElement>& elements, Vec2 p, bool down) {
    const UiElement* hit = hitTest(elements, p);
    Button* over = hit ? hit->owner : nullptr;
    hovered_ = buttonUsable(over) ? over : nullptr;

    bool pressedNow = down && !wasDown_;
    bool releasedNow = !down && wasDown_;
    wasDown_ = down;

    if (pressedNow && hit) {
        if (hit->slider && hit->slider->interactable && hit->slider->isActiveAndEnabled()) {
            dragging_ = hit->slider;
            dragRect_ = hit->rect;
        } else if (buttonUsable(over)) {
            held_ = over;
            over->pressed = true;
            focused_ = nullptr; // a tap ends keyboard navigation
        }
    }
    if (Slider* s = dragging_.get(); s && down) s->setValue(sliderValueAt(*s, dragRect_, p));
    if (releasedNow) {
        dragging_ = nullptr;
        if (Button* b = held_.get()) {
            b->pressed = false;
            held_ = nullptr;
            // Over the same button still: that is a click. click() checks it is still usable.
            if (b == over) b->click();
        }
    }
    // A held button that was switched off or destroyed lets go.
    if (Button* b = held_.get(); b && !b->isActiveAndEnabled()) {
        b->pressed = false;
        held_ = nullptr;
    }
}

void UiInteraction::moveFocus(const std::vector<UiElement>& elements, FocusMove move) {
    std::vector<const UiElement*> usable;
    for (auto& e : elements)
        if (e.button && !e.blocked && buttonUsable(e.button)) usable.push_back(&e);
    if (usable.empty()) {
        focused_ = nullptr;
        return;
    }
    Button* cur = focused_.get();
    const UiElement* curEl = cur && buttonUsable(cur) ? elementOf(elements, cur) : nullptr;
    if (!curEl) {
        focused_ = (move == FocusMove::Previous ? usable.back() : usable.front())->button;
        return;
    }
    auto pos = std::find(usable.begin(), usable.end(), curEl);
    if (move == FocusMove::Next || move == FocusMove::Previous) {
        size_t i = size_t(pos - usable.begin());
        size_t n = usable.size();
        i = move == FocusMove::Next ? (i + 1) % n : (i + n - 1) % n;
        focused_ = usable[i]->button;
        return;
    }
    Vec2 dir = move == FocusMove::Up ? Vec2(0, -1) : move == FocusMove::Down ? Vec2(0, 1)
             : move == FocusMove::Left ? Vec2(-1, 0) : Vec2(1, 0);
    auto centre = [](const UIRect::Rect& r) { return Vec2(r.x + r.w * 0.5f, r.y + r.h * 0.5f); };
    Vec2 from = centre(curEl->rect);
    const UiElement* best = nullptr;
    float bestScore = 0;
    for (const UiElement* e : usable) {
        if (e == curEl) continue;
        Vec2 d = centre(e->rect) - from;
        float along = glm::dot(d, dir);
        if (along <= 1e-3f) continue;
        float across = std::abs(dir.x != 0 ? d.y : d.x);
        float score = along + across * 2; // prefer what lies straight ahead
        if (!best || score < bestScore) best = e, bestScore = score;
    }
    if (best) focused_ = best->button;
}

bool UiInteraction::activateFocused(const std::vector<UiElement>& elements) {
    Button* b = focused_.get();
    const UiElement* e = b ? elementOf(elements, b) : nullptr;
    if (!buttonUsable(b) || !e || e->blocked) {
        focused_ = nullptr;
        return false;
    }
    return b->click();
}

void UiInteraction::reset() {
    if (Button* b = held_.get()) b->pressed = false;
    held_ = focused_ = hovered_ = nullptr;
    dragging_ = nullptr;
    wasDown_ = false;
}

} // namespace siren
