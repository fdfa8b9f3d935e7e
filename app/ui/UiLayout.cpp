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

UiTransform UiTransform::forWindow(float width, float height, float textScale, float uiScale) {
    UiTransform t;
    t.scale = Canvas::scaleForWindow(width, height, uiScale);
    t.canvas = Canvas::sizeForWindow(width, height, uiScale);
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
    UIRect::Rect safe; // the canvas less the safe inset at its sides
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
    const UIRect::Rect& k = ctx.safe; // kept clear of a cut-out too
    rect.x = std::clamp(rect.x, k.x, std::max(k.x, k.x + k.w - rect.w));
    rect.y = std::clamp(rect.y, k.y, std::max(k.y, k.y + k.h - rect.h));
    return rect;
}

UIRect::Rect intersect(const UIRect::Rect& a, const UIRect::Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool sameRect(const UIRect::Rect& a, const UIRect::Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// `parentRect`: the parent's rectangle; `parentSafe`: its part clear of the safe inset, which
// everything but full-width stretches is placed in. `scale`: the subtree's drawing size.
void visit(GameObject& o, const UIRect::Rect& parentRect, const UIRect::Rect& parentSafe, float scale,
           const LayoutContext& ctx, Button* owner, int order, std::vector<UiElement>& out) {
    UIRect::Rect rect = parentRect;
    UIRect::Rect safe = parentSafe;
    auto* r = o.getComponent<UIRect>();
    if (r) {
        const bool fullWidth = r->anchorMin.x == 0 && r->anchorMax.x == 1;
        const UIRect::Rect& within = fullWidth ? parentRect : parentSafe;
        rect = r->resolve(within, scale);
        // Fixed-size and larger than the screen it sits on: smaller, with all it holds.
        const bool fixedSize = r->anchorMin == r->anchorMax;
        if (fixedSize && sameRect(parentRect, ctx.canvas) && (rect.w > within.w + 0.01f || rect.h > within.h + 0.01f)) {
            constexpr float kMargin = 0.97f; // a little of the screen left round it
            scale *= kMargin * std::min(within.w / rect.w, within.h / rect.h);
            rect = r->resolve(within, scale);
            rect.x = std::clamp(rect.x, within.x, within.x + within.w - rect.w);
            rect.y = std::clamp(rect.y, within.y, within.y + within.h - rect.h);
        }
        safe = intersect(rect, ctx.safe);
    }
    if (auto* anchor = o.getComponent<WorldAnchor>(); anchor && anchor->enabled()) {
        std::optional<UIRect::Rect> at = anchoredRect(*anchor, r, ctx);
        if (!at) return;
        rect = *at;
        safe = intersect(rect, ctx.safe);
    }
    const bool worldAnchored = o.getComponent<WorldAnchor>() && o.getComponent<WorldAnchor>()->enabled();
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
    e.scale = scale;
    e.worldAnchored = worldAnchored;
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
        visit(*c, rect, safe, scale, ctx, e.owner, order, out);
    }
}

} // namespace

std::vector<UiElement> layoutUi(World& world, Vec2 canvas, float safeInset) {
    std::vector<Canvas*> canvases = world.findObjectsOfType<Canvas>();
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    std::vector<UiElement> out;
    LayoutContext ctx;
    ctx.canvas = UIRect::Rect{0, 0, canvas.x, canvas.y};
    const float inset = std::clamp(safeInset, 0.0f, canvas.x * 0.25f);
    ctx.safe = UIRect::Rect{inset, 0, canvas.x - 2 * inset, canvas.y};
    ctx.view = cameraView(world, canvas.y > 0 ? canvas.x / canvas.y : 1);
    for (Canvas* c : canvases) {
        ctx.drivingControls = c->gameObject().getComponent<CarControls>() != nullptr;
        visit(c->gameObject(), ctx.canvas, ctx.safe, 1, ctx, nullptr, c->sortOrder, out);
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

namespace {

// How far two rectangles reach into each other (the lesser of the two ways); 0 or less: apart.
float overlapDepth(const UIRect::Rect& a, const UIRect::Rect& b) {
    return std::min(std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x), std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y));
}

bool outside(const UIRect::Rect& r, Vec2 canvas) {
    constexpr float kSlack = 0.01f;
    return r.x < -kSlack || r.y < -kSlack || r.x + r.w > canvas.x + kSlack || r.y + r.h > canvas.y + kSlack;
}

// What a larger UI must keep apart: all that is seen and placed on the screen itself (an empty
// text shows nothing, so it holds nothing back).
bool placedElement(const UiElement& e) {
    const bool showsSomething = e.image || e.button || e.slider || (e.text && !e.text->text.empty());
    return showsSomething && !e.dim && !e.blocked && !e.worldAnchored;
}

// Whether the layout at a larger scale keeps what the layout at 100 % kept: the elements that
// stood apart still do, those inside the window still are.
struct ScaleCheck {
    const std::vector<UiElement>& base;
    Vec2 baseCanvas;
    struct Apart {
        size_t i, j;
        float depth; // at 100 %: below 0 apart, up to kTouching just touching (anchors in fractions)
    };
    static constexpr float kTouching = 1;
    std::vector<Apart> apart;

    ScaleCheck(const std::vector<UiElement>& b, Vec2 canvas) : base(b), baseCanvas(canvas) {
        for (size_t i = 0; i < base.size(); ++i) {
            if (!placedElement(base[i])) continue;
            for (size_t j = i + 1; j < base.size(); ++j) {
                if (!placedElement(base[j])) continue;
                const float depth = overlapDepth(base[i].rect, base[j].rect);
                if (depth < kTouching && !relatedObjects(base[i].object, base[j].object))
                    apart.push_back({i, j, std::max(depth, 0.0f)});
            }
        }
    }
    bool keeps(const std::vector<UiElement>& larger, Vec2 canvas) const {
        if (larger.size() != base.size()) return false;
        for (size_t i = 0; i < larger.size(); ++i)
            if (placedElement(larger[i]) && outside(larger[i].rect, canvas) && !outside(base[i].rect, baseCanvas))
                return false;
        for (const Apart& a : apart)
            if (overlapDepth(larger[a.i].rect, larger[a.j].rect) > a.depth + 0.01f) return false;
        return true;
    }
};

} // namespace

bool relatedObjects(const GameObject* a, const GameObject* b) {
    for (const GameObject* p = a; p; p = p->parent())
        if (p == b) return true;
    for (const GameObject* p = b; p; p = p->parent())
        if (p == a) return true;
    return false;
}

ScreenLayout layoutScreen(World& world, float windowWidth, float windowHeight, const UiSizes& sizes) {
    auto at = [&](float uiScale) {
        ScreenLayout l;
        l.transform = UiTransform::forWindow(windowWidth, windowHeight, sizes.textScale, uiScale);
        l.uiScale = uiScale;
        l.elements = layoutUi(world, l.transform.canvas, sizes.safeInsetPixels / l.transform.scale);
        return l;
    };
    ScreenLayout base = at(1);
    if (!(sizes.uiScale > 1)) return base;
    ScreenLayout wanted = at(std::min(sizes.uiScale, 4.0f));
    const ScaleCheck check(base.elements, base.transform.canvas);
    if (check.keeps(wanted.elements, wanted.transform.canvas)) return wanted;
    // The largest scale between that keeps the screen as it was, to within a percent or so.
    float lo = 1, hi = wanted.uiScale;
    std::optional<ScreenLayout> best;
    for (int k = 0; k < 6; ++k) {
        float mid = (lo + hi) * 0.5f;
        ScreenLayout l = at(mid);
        if (check.keeps(l.elements, l.transform.canvas)) {
            lo = mid;
            best = std::move(l);
        } else {
            hi = mid;
        }
    }
    return best ? std::move(*best) : base;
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
