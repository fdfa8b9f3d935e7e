#include "app/ui/UiLayout.h"

#include <algorithm>
#include <optional>

#include "app/render/DrawList.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ModalPanel.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/WorldAnchor.h"
#include "packages/vehicle/CarControls.h"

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

struct LayoutContext {
    UIRect::Rect canvas;
    ViewSetup view; // for world-anchored elements
    bool drivingControls = false; // the canvas being laid out holds the on-screen driving controls
};

// Where a world-anchored element sits: centred (by its pivot) on its target as the camera sees it,
// kept inside the canvas; nothing while the target is missing, inactive or behind the camera.
std::optional<UIRect::Rect> anchoredRect(const WorldAnchor& anchor, const UIRect* r, const LayoutContext& ctx) {
    GameObject* target = anchor.target.get();
    if (!target || !target->activeInHierarchy() || !ctx.view.hasCamera) return std::nullopt;
    Vec4 clip = ctx.view.viewProjection * Vec4(target->position() + anchor.worldOffset, 1);
    if (clip.w <= 1e-4f) return std::nullopt;
    Vec2 ndc(clip.x / clip.w, clip.y / clip.w);
    Vec2 size = r ? r->size : Vec2(100, 40);
    Vec2 pivot = r ? r->pivot : Vec2(0.5f);
    const UIRect::Rect& c = ctx.canvas;
    Vec2 at(c.x + (ndc.x * 0.5f + 0.5f) * c.w, c.y + (0.5f - ndc.y * 0.5f) * c.h);
    UIRect::Rect rect{at.x - size.x * pivot.x, at.y - size.y * pivot.y, size.x, size.y};
    rect.x = std::clamp(rect.x, c.x, std::max(c.x, c.x + c.w - rect.w));
    rect.y = std::clamp(rect.y, c.y, std::max(c.y, c.y + c.h - rect.h));
    return rect;
}

void visit(GameObject& o, const UIRect::Rect& parentRect, const LayoutContext& ctx, Button* owner, int order,
           std::vector<UiElement>& out) {
    UIRect::Rect rect = parentRect;
    auto* r = o.getComponent<UIRect>();
    if (r) rect = r->resolve(parentRect);
    if (auto* anchor = o.getComponent<WorldAnchor>(); anchor && anchor->enabled()) {
        std::optional<UIRect::Rect> at = anchoredRect(*anchor, r, ctx);
        if (!at) return;
        rect = *at;
    }
    UiElement e;
    e.object = &o;
    e.rect = rect;
    e.image = enabledComponent<Image>(o);
    e.text = enabledComponent<Text>(o);
    e.button = enabledComponent<Button>(o);
    e.slider = enabledComponent<Slider>(o);
    e.owner = e.button ? e.button : owner;
    e.canvasOrder = order;
    e.drivingControl = ctx.drivingControls;
    if (auto* modal = o.getComponent<ModalPanel>(); modal && modal->enabled()) {
        UiElement d;
        d.object = &o;
        d.rect = ctx.canvas;
        d.dim = true;
        d.canvasOrder = order;
        out.push_back(d);
    }
    if (e.image || e.text || e.button || e.slider) out.push_back(e);
    for (auto& ch : o.children()) {
        GameObject* c = ch.get();
        if (!c || !c->activeInHierarchy() || c->getComponent<Canvas>()) continue; // nested canvases sort apart
        visit(*c, rect, ctx, e.owner, order, out);
    }
}

} // namespace

std::vector<UiElement> layoutUi(World& world, Vec2 canvas) {
    std::vector<Canvas*> canvases = world.findObjectsOfType<Canvas>();
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    std::vector<UiElement> out;
    LayoutContext ctx;
    ctx.canvas = UIRect::Rect{0, 0, canvas.x, canvas.y};
    ctx.view = cameraView(world, canvas.y > 0 ? canvas.x / canvas.y : 1);
    for (Canvas* c : canvases) {
        ctx.drivingControls = c->gameObject().getComponent<CarControls>() != nullptr;
        visit(c->gameObject(), ctx.canvas, ctx, nullptr, c->sortOrder, out);
    }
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

void withoutDrivingControls(std::vector<UiElement>& elements) {
    elements.erase(std::remove_if(elements.begin(), elements.end(), [](const UiElement& e) { return e.drivingControl; }),
                   elements.end());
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

UIRect::Rect touchRect(const UiElement& e, float minTouch) {
    UIRect::Rect r = e.rect;
    const bool touchable = e.button || (e.slider && e.slider->interactable);
    if (!touchable || minTouch <= 0) return r;
    if (r.w < minTouch) r.x -= (minTouch - r.w) * 0.5f, r.w = minTouch;
    if (r.h < minTouch) r.y -= (minTouch - r.h) * 0.5f, r.h = minTouch;
    return r;
}

const UiElement* hitTest(const std::vector<UiElement>& elements, Vec2 p, float minTouch) {
    for (auto it = elements.rbegin(); it != elements.rend(); ++it)
        if (it->target() && touchRect(*it, minTouch).contains(p)) return &*it;
    return nullptr;
}

} // namespace siren
