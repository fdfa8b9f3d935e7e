#include "app/ui/UiLayout.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ModalPanel.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace siren {

UiTransform UiTransform::forWindow(float width, float height, float textScale) {
    UiTransform t;
    t.scale = Canvas::scaleForWindow(width, height);
    t.canvas = Canvas::sizeForWindow(width, height);
    t.textScale = textScale > 0 ? textScale : 1;
    return t;
}

namespace {

template <class T>
T* enabledComponent(const GameObject& o) {
    T* c = o.getComponent<T>();
    return c && c->enabled() ? c : nullptr;
}

void visit(GameObject& o, const UIRect::Rect& parentRect, const UIRect::Rect& canvasRect, Button* owner, int order,
           std::vector<UiElement>& out) {
    UIRect::Rect rect = parentRect;
    if (auto* r = o.getComponent<UIRect>()) rect = r->resolve(parentRect);
    UiElement e;
    e.object = &o;
    e.rect = rect;
    e.image = enabledComponent<Image>(o);
    e.text = enabledComponent<Text>(o);
    e.button = enabledComponent<Button>(o);
    e.slider = enabledComponent<Slider>(o);
    e.owner = e.button ? e.button : owner;
    e.canvasOrder = order;
    if (auto* modal = o.getComponent<ModalPanel>(); modal && modal->enabled()) {
        UiElement d;
        d.object = &o;
        d.rect = canvasRect;
        d.dim = true;
        d.canvasOrder = order;
        out.push_back(d);
    }
    if (e.image || e.text || e.button || e.slider) out.push_back(e);
    for (auto& ch : o.children()) {
        GameObject* c = ch.get();
        if (!c || !c->activeInHierarchy() || c->getComponent<Canvas>()) continue; // nested canvases sort apart
        visit(*c, rect, canvasRect, e.owner, order, out);
    }
}

} // namespace

std::vector<UiElement> layoutUi(World& world, Vec2 canvas) {
    std::vector<Canvas*> canvases = world.findObjectsOfType<Canvas>();
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    std::vector<UiElement> out;
    const UIRect::Rect full{0, 0, canvas.x, canvas.y};
    for (Canvas* c : canvases) visit(c->gameObject(), full, full, nullptr, c->sortOrder, out);
    // One dim, under the frontmost open panel; everything drawn before it is beneath it.
    auto frontDim = std::find_if(out.rbegin(), out.rend(), [](const UiElement& e) { return e.dim; });
    if (frontDim != out.rend()) {
        size_t front = size_t(out.rend() - frontDim - 1);
        for (size_t i = 0; i < front; ++i) out[i].blocked = true;
        out.erase(std::remove_if(out.begin(), out.begin() + long(front), [](const UiElement& e) { return e.dim; }),
                  out.begin() + long(front));
    }
    return out;
}

bool isOpaqueRect(const UiElement& e) {
    if (!e.image || e.slider || !e.image->sprite.empty() || e.image->cornerRadius > 0) return false;
    return e.image->color.a >= 0.999f;
}

namespace {
bool containsRect(const UIRect::Rect& outer, const UIRect::Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}
} // namespace

std::vector<bool> coveredElements(const std::vector<UiElement>& elements) {
    std::vector<bool> covered(elements.size(), false);
    std::vector<size_t> opaqueAbove; // indices of opaque rectangles, walking from the top down
    for (size_t i = elements.size(); i-- > 0;) {
        for (size_t j : opaqueAbove)
            if (containsRect(elements[j].rect, elements[i].rect)) {
                covered[i] = true;
                break;
            }
        if (!covered[i] && isOpaqueRect(elements[i])) opaqueAbove.push_back(i);
    }
    return covered;
}

bool uiCoversScreen(const std::vector<UiElement>& elements, Vec2 canvas) {
    const UIRect::Rect full{0, 0, canvas.x, canvas.y};
    for (auto& e : elements)
        if (isOpaqueRect(e) && containsRect(e.rect, full)) return true;
    return false;
}

const UiElement* hitTest(const std::vector<UiElement>& elements, Vec2 p) {
    for (auto it = elements.rbegin(); it != elements.rend(); ++it)
        if (it->target() && it->rect.contains(p)) return &*it;
    return nullptr;
}

} // namespace siren
