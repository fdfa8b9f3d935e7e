/*
 * Turns one frame's laid-out elements and pointer readings into holds, slider drags, clicks and
 * keyboard focus. Each pointer has a track that survives between frames, so a press or release is
 * found by comparing its new reading with the last one. Once all readings have been followed, the
 * buttons held by the remaining tracks are compared with those marked last time to update their
 * pressed flags. Focus is kept apart from the tracks, but a press that takes hold of a button
 * clears it.
 */
#include "app/ui/UiInteraction.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"

namespace siren {

bool buttonUsable(const Button* b) { return b && b->isActiveAndEnabled() && b->interactable; }

namespace {

// Positions past either end clamp to it, and a track without width gives minValue. With r.x 100,
// r.w 200 and a range of 0 to 10, p.x 150 gives t 0.25 and the value 2.5.
float sliderValueAt(const Slider& s, const UIRect::Rect& r, Vec2 p) {
    float t = r.w > 0 ? std::clamp((p.x - r.x) / r.w, 0.0f, 1.0f) : 0.0f;
    return s.minValue + t * (s.maxValue - s.minValue);
}

// The element drawn for a button: its own (the first entry that is the button).
const UiElement* elementOf(const std::vector<UiElement>& elements, const Button* b) {
    // Matches on button rather than owner, so a label inside the button is passed over and the
    // rectangle is the button's own.
    for (auto& e : elements)
        if (e.button == b) return &e;
    return nullptr;
}

} // namespace

std::vector<PointerSample> pointerSamples(const InputState& input, bool withMouse) {
    std::vector<PointerSample> out;
    if (withMouse) out.push_back({true, 0, input.pointer, input.pointerDown});
    for (size_t k = 0; k < input.touchCount && k < input.touches.size(); ++k) {
        const TouchPoint& t = input.touches[k];
        out.push_back({false, t.id, t.position, t.down});
    }
    return out;
}

Button* UiInteraction::held() const {
    Button* finger = nullptr;
    for (const Track& t : tracks_) {
        Button* b = t.held.get();
        if (b && t.mouse) return b;
        if (b && !finger) finger = b;
    }
    return finger;
}

// The mouse matches on its kind alone, a finger on its id too. The reference points into tracks_,
// so a later call that adds a track may invalidate it.
UiInteraction::Track& UiInteraction::track(const PointerSample& s, bool& fresh) {
    fresh = false;
    for (Track& t : tracks_)
        if (t.mouse == s.mouse && (s.mouse || t.id == s.id)) return t;
    fresh = true;
    Track t;
    t.mouse = s.mouse;
    t.id = s.id;
    tracks_.push_back(t);
    return tracks_.back();
}

void UiInteraction::follow(Track& t, bool fresh, const std::vector<UiElement>& elements, const PointerSample& s,
                           float minTouch) {
    const UiElement* hit = hitTest(elements, s.position, minTouch);
    // Going by owner lets a press on a button's label or picture count for the button.
    Button* over = hit && buttonUsable(hit->owner) ? hit->owner : nullptr;
    if (s.mouse) hovered_ = over;

    // A new track starts with down false, so a pointer first seen already down counts as a press.
    const bool pressedNow = s.down && !t.down;
    const bool releasedNow = !s.down && t.down;
    // A finger that came down and went up between two frames: a press and a release in one.
    const bool tapped = !s.mouse && !s.down && fresh;
    t.seen = true;
    t.down = s.down;

    // Only the press itself can take hold: a pointer that went down elsewhere and slides onto a
    // button or slider gets neither.
    if ((pressedNow || tapped) && hit) {
        if (hit->slider && hit->slider->interactable && hit->slider->isActiveAndEnabled()) {
            t.dragging = hit->slider;
            // The rectangle is kept from the press, so the drag goes on when the pointer leaves
            // the slider and hits something else.
            t.dragRect = hit->rect;
        } else if (over) {
            t.held = over;
            t.heldIsDrivingControl = hit->drivingControl;
            focused_ = nullptr; // a tap ends keyboard navigation
        }
    }
    // Runs after the press step, so the slider jumps to the pointer in the same frame. A plain
    // release leaves the last value.
    if (Slider* sl = t.dragging.get(); sl && (s.down || tapped)) sl->setValue(sliderValueAt(*sl, t.dragRect, s.position));
    if (Button* b = t.held.get(); b && s.down && over != b) {
        // Slid off: let go, or take the driving control slid onto.
        if (t.heldIsDrivingControl && over && hit->drivingControl) t.held = over;
        else t.held = nullptr;
    }
    if (releasedNow || tapped) {
        t.dragging = nullptr;
        if (Button* b = t.held.get()) {
            t.held = nullptr;
            if (b == over) b->click(); // click() checks it is still usable
        }
    }
    // A held button that was switched off or destroyed lets go.
    if (Button* b = t.held.get(); b && !b->isActiveAndEnabled()) t.held = nullptr;
}

void UiInteraction::pointers(const std::vector<UiElement>& elements, const std::vector<PointerSample>& samples,
                             float minTouch) {
    hovered_ = nullptr;
    // Cleared first and set again by follow(), so a track still unseen after the loop had no
    // reading this frame.
    for (Track& t : tracks_) t.seen = false;
    for (const PointerSample& s : samples) {
        bool fresh = false;
        Track& t = track(s, fresh);
        follow(t, fresh, elements, s, minTouch);
    }
    // Vanished pointers let go without a click; lifted fingers are done.
    tracks_.erase(std::remove_if(tracks_.begin(), tracks_.end(),
                                 [](const Track& t) { return !t.seen || (!t.mouse && !t.down); }),
                  tracks_.end());
    applyPressed();
}

// Sets the new holds before comparing with the old ones: a button that two fingers held stays
// pressed when one of them lifts.
void UiInteraction::applyPressed() {
    std::vector<Ref<Button>> now;
    for (const Track& t : tracks_)
        if (Button* b = t.held.get()) {
            b->pressed = true;
            now.push_back(t.held);
        }
    for (const Ref<Button>& r : pressed_) {
        Button* b = r.get();
        if (b && std::none_of(now.begin(), now.end(), [b](const Ref<Button>& n) { return n.get() == b; }))
            b->pressed = false;
    }
    pressed_ = std::move(now);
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
        // With no usable current button, Previous starts at the last one and every other move at
        // the first.
        focused_ = (move == FocusMove::Previous ? usable.back() : usable.front())->button;
        return;
    }
    auto pos = std::find(usable.begin(), usable.end(), curEl);
    if (move == FocusMove::Next || move == FocusMove::Previous) {
        size_t i = size_t(pos - usable.begin());
        size_t n = usable.size();
        // Wraps at both ends. Adding n first keeps the unsigned index from going below zero: with
        // n 3 and i 0, Previous gives 2 % 3 = 2.
        i = move == FocusMove::Next ? (i + 1) % n : (i + n - 1) % n;
        focused_ = usable[i]->button;
        return;
    }
    Vec2 dir = move == FocusMove::Up ? Vec2(0, -1) : move == FocusMove::Down ? Vec2(0, 1)
             : move == FocusMove::Left ? Vec2(-1, 0) : Vec2(1, 0);
    auto centre = [](const UIRect::Rect& r) { return Vec2(r.x + r.w * 0.5f, r.y + r.h * 0.5f); };
    const UIRect::Rect& at = curEl->rect;
    const Vec2 from = centre(at);
    const bool sideways = dir.x != 0;
    // A button in the same row (or column) comes first, however far: wide buttons side by side
    // have centres far apart, and a small one diagonally nearer must not win over the neighbour.
    auto inLine = [&](const UIRect::Rect& r) {
        // The spans must truly overlap; edges that only touch do not count as the same row or
        // column.
        return sideways ? r.y < at.y + at.h && at.y < r.y + r.h : r.x < at.x + at.w && at.x < r.x + r.w;
    };
    // The gap between the facing edges (0 where they overlap).
    auto gap = [&](const UIRect::Rect& r) {
        const float g = sideways ? (dir.x > 0 ? r.x - (at.x + at.w) : at.x - (r.x + r.w))
                                 : (dir.y > 0 ? r.y - (at.y + at.h) : at.y - (r.y + r.h));
        return std::max(g, 0.0f);
    };
    const UiElement* best = nullptr;
    float bestScore = 0;
    bool bestInLine = false;
    for (const UiElement* e : usable) {
        if (e == curEl) continue;
        Vec2 d = centre(e->rect) - from;
        float along = glm::dot(d, dir);
        // Skips centres level with or behind the current one; if nothing lies ahead, the focus
        // stays where it is.
        if (along <= 1e-3f) continue;
        float across = std::abs(sideways ? d.y : d.x);
        const bool lined = inLine(e->rect);
        // The lowest score wins: gap 10 with offset 5 scores 20 and beats gap 25 with offset 0.
        // Scores are compared only among buttons equally in line or not, and a tie keeps the
        // earlier one in drawing order.
        float score = gap(e->rect) + across * 2; // prefer what lies straight ahead
        if (!best || (lined && !bestInLine) || (lined == bestInLine && score < bestScore))
            best = e, bestScore = score, bestInLine = lined;
    }
    if (best) focused_ = best->button;
}

bool UiInteraction::activateFocused(const std::vector<UiElement>& elements) {
    Button* b = focused_.get();
    const UiElement* e = b ? elementOf(elements, b) : nullptr;
    // The focus may be older than this layout, so it is checked again here before the click.
    if (!buttonUsable(b) || !e || e->blocked) {
        focused_ = nullptr;
        return false;
    }
    return b->click();
}

void UiInteraction::reset() {
    // The flags live on the buttons, so they are lowered before the list that remembers them is
    // emptied.
    for (const Ref<Button>& r : pressed_)
        if (Button* b = r.get()) b->pressed = false;
    pressed_.clear();
    tracks_.clear();
    focused_ = hovered_ = nullptr;
}

} // namespace siren
