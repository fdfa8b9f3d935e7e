/*
 * Measures the displayed object as an upright cylinder, picks a free part of the window for it and
 * eases the camera to the spot that frames it there. Each lateUpdate calls sweepOf, and only if
 * the resulting Framing differs from the last does placeFor run again: areaFor scores the
 * rectangles from freeRectangles, first with roughDistance and then with the costlier fitDistance.
 * The result stays in framedAt_ as the glide's target between searches. The measuring and placing
 * methods are static or const, so they can be called without disturbing the glide; lateUpdate
 * alone changes the camera and its state.
 */
#include "game/frontend/ShowroomCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelAsset.h"
#include "engine/platform/Accessibility.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIRect.h"

namespace siren {

namespace {
constexpr float kDefaultAspect = 16.0f / 9.0f; // before the first drawn frame, and headless
} // namespace

void ShowroomCamera::describe(Describe<ShowroomCamera>& d) {
    d.field("subjects", &ShowroomCamera::subjects)
        .field("freeLeftTop", &ShowroomCamera::freeLeftTop)
        .field("freeRightBottom", &ShowroomCamera::freeRightBottom)
        .field("plinth", &ShowroomCamera::plinth)
        .field("plinthMargin", &ShowroomCamera::plinthMargin)
        .field("keepClear", &ShowroomCamera::keepClear)
        .field("panelGap", &ShowroomCamera::panelGap)
        .field("nearlyAsLarge", &ShowroomCamera::nearlyAsLarge)
        .field("margin", &ShowroomCamera::margin)
        .field("glideSharpness", &ShowroomCamera::glideSharpness);
}

// Returns false, leaving out untouched, when no renderer below the subject has a model. Otherwise
// the cylinder encloses the box corners of all the models together.
bool ShowroomCamera::sweepOf(const GameObject& subject, Sweep& out) {
    std::vector<MeshRenderer*> renderers;
    subject.getComponentsInChildren<MeshRenderer>(renderers);
    // The inverse also removes the subject's world scale, so the corners below are measured in
    // unscaled units and the scale has to be put back at the end.
    const Mat4 toSubject = glm::inverse(subject.worldMatrix());
    bool any = false;
    // The extremes start the wrong way round, so the first corner replaces both lo and hi.
    float radius = 0, lo = 1e30f, hi = -1e30f;
    for (MeshRenderer* mr : renderers) {
        const ModelAsset* a = mr->modelAsset();
        if (!a) continue;
        // The model's corners in the subject's own axes, whose vertical it turns about.
        const Mat4 m = toSubject * mr->gameObject().worldMatrix();
        // The three bits of the counter choose minimum or maximum per axis: corner 5, binary 101,
        // takes the largest x, the smallest y and the largest z.
        for (int corner = 0; corner < 8; ++corner) {
            const Vec3 p(corner & 1 ? a->boundsMax.x : a->boundsMin.x, corner & 2 ? a->boundsMax.y : a->boundsMin.y,
                         corner & 4 ? a->boundsMax.z : a->boundsMin.z);
            const Vec3 q = Vec3(m * Vec4(p, 1));
            // Distance from the vertical axis, not from the box's middle, so a model set off its
            // axis gets the wider circle it really covers in turning.
            radius = std::max(radius, glm::length(Vec2(q.x, q.z)));
            lo = std::min(lo, q.y);
            hi = std::max(hi, q.y);
        }
        any = true;
    }
    if (!any) return false;
    // The lengths of the world matrix's first three columns are the scale along each axis. The
    // larger of x and z is used for the radius, so uneven scaling gives a circle too wide rather
    // than too narrow.
    const Vec3 scale(glm::length(Vec3(subject.worldMatrix()[0])), glm::length(Vec3(subject.worldMatrix()[1])),
                     glm::length(Vec3(subject.worldMatrix()[2])));
    out.radius = radius * std::max(scale.x, scale.z);
    out.height = (hi - lo) * scale.y;
    // The position may lie anywhere on the axis, for instance at the wheels: with lo 0, hi 1.6 and
    // scale 1, the centre is 0.8 above it.
    out.centre = subject.position() + subject.up() * ((lo + hi) * 0.5f * scale.y);
    return true;
}

namespace {
// A UI element's rectangle on a canvas of `canvas` units, through its parents' UIRects.
UIRect::Rect canvasRectOf(const GameObject& o, Vec2 canvas) {
    const auto* r = o.getComponent<UIRect>();
    const GameObject* parent = o.parent();
    // The climb ends at the Canvas, at a parent without a UIRect or at the top, and the whole
    // canvas is then the containing rectangle. Each level resolves inside its parent's result.
    const UIRect::Rect within = parent && !parent->getComponent<Canvas>() && parent->getComponent<UIRect>()
                                    ? canvasRectOf(*parent, canvas)
                                    : UIRect::Rect{0, 0, canvas.x, canvas.y};
    return r ? r->resolve(within) : within;
}
} // namespace

std::vector<Vec4> ShowroomCamera::freeRectangles(Vec2 canvas) const {
    std::vector<UIRect::Rect> panels;
    const float gap = std::max(panelGap, 0.0f);
    for (const Ref<GameObject>& k : keepClear)
        if (const GameObject* o = k.get(); o && o->activeInHierarchy() && o->getComponent<UIRect>()) {
            const UIRect::Rect r = canvasRectOf(*o, canvas);
            // Grown by the gap on all four sides here, so the search below needs no further
            // spacing.
            panels.push_back({r.x - gap, r.y - gap, r.w + 2 * gap, r.h + 2 * gap});
        }
    // The free rectangles' sides lie on the window's edges or on the panels' sides: for each span
    // across, the gaps up and down between the panels that reach into it.
    std::vector<float> xs{0, canvas.x};
    for (const UIRect::Rect& p : panels)
        for (float x : {p.x, p.x + p.w})
            if (x > 0 && x < canvas.x) xs.push_back(x);
    std::sort(xs.begin(), xs.end());
    // With duplicates gone, each pair taken below has a width above zero.
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::vector<Vec4> out;
    std::vector<std::pair<float, float>> blocked;
    // Tries each pair of sides as a span. On a canvas of 1000 by 600 with one panel over the left
    // 300 at full height, the sides are 0, 300 and 1000; only the span 300 to 1000 is open, giving
    // one rectangle of 700 by 600.
    for (size_t a = 0; a < xs.size(); ++a)
        for (size_t b = a + 1; b < xs.size(); ++b) {
            const float x0 = xs[a], x1 = xs[b];
            blocked.clear();
            // Strict comparisons: a panel that merely touches the span's edge does not block it.
            for (const UIRect::Rect& p : panels)
                if (p.x < x1 && p.x + p.w > x0) blocked.emplace_back(p.y, p.y + p.h);
            std::sort(blocked.begin(), blocked.end());
            float y = 0;
            // Walks down the sorted panels, with y at the lowest bottom edge so far, so
            // overlapping panels merge. Blocks 0 to 100, 50 to 80 and 400 to 600 leave the gap 100
            // to 400. The extra last round closes the gap down to the canvas's foot.
            for (size_t i = 0; i <= blocked.size(); ++i) {
                const float next = i < blocked.size() ? blocked[i].first : canvas.y;
                if (next > y) out.emplace_back(x0, y, x1, std::min(next, canvas.y));
                if (i < blocked.size()) y = std::max(y, blocked[i].second);
            }
        }
    return out;
}

float ShowroomCamera::roughDistance(const Sweep& sweep, Quat rotation, float tanY, float tanX, const Area& area) const {
    const Vec2 half((area.right - area.left) * 0.5f, (area.top - area.bottom) * 0.5f);
    // The cylinder seen from the camera's height: as wide as its diameter, as tall as its height
    // leaned by the camera's pitch plus its top or foot seen from above. Its nearest side is a
    // radius nearer than its centre, and comes out largest: fit that.
    const float r = sweep.radius * std::max(margin, 1.0f), h = sweep.height * std::max(margin, 1.0f);
    const Vec3 forward = rotation * Vec3(0, 0, 1);
    // These are the sine and cosine of the camera's downward pitch; the clamp keeps rounding from
    // putting a negative number under the root.
    const float downward = std::clamp(-forward.y, -1.0f, 1.0f), level = std::sqrt(1 - downward * downward);
    const float across = r, upDown = 0.5f * h * level + r * std::fabs(downward);
    // With r 2, h 1.5, a level camera, the full view, tanX 1 and tanY 0.5, the width needs 2 and
    // the height 0.75 / 0.5 = 1.5, so the distance is 2 + 2 = 4. The floor of 1e-3 avoids dividing
    // by zero for a sliver of an area.
    return r + std::max(across / std::max(half.x * tanX, 1e-3f), upDown / std::max(half.y * tanY, 1e-3f));
}

namespace {
// A unit direction in the camera's own axes, z forward, through the area's middle; for the full
// view it is straight ahead.
Vec3 rayTowards(const ShowroomCamera::Area& area, float tanY, float tanX) {
    return glm::normalize(Vec3((area.left + area.right) * 0.5f * tanX, (area.top + area.bottom) * 0.5f * tanY, 1));
}
} // namespace

float ShowroomCamera::fitDistance(const Sweep& sweep, Quat rotation, float tanY, float tanX, const Area& area) const {
    // Off the view's middle the rough figure is not enough (the view's edges lean): the nearest
    // distance along the ray to the area's middle from which the whole cylinder projects inside.
    const float r = sweep.radius * std::max(margin, 1.0f), h = sweep.height * std::max(margin, 1.0f);
    const Vec3 ray = rotation * rayTowards(area, tanY, tanX);
    const Quat toCamera = glm::inverse(rotation);
    // Tests a distance by projecting 32 points round the top rim and 32 round the bottom.
    auto fits = [&](float d) {
        const Vec3 eye = sweep.centre - ray * d;
        constexpr int kAround = 32;
        for (int k = 0; k < kAround; ++k) {
            const float a = float(k) / kAround * 6.2831853f;
            for (float y : {-0.5f, 0.5f}) {
                const Vec3 c = toCamera * (sweep.centre + Vec3(std::cos(a) * r, y * h, std::sin(a) * r) - eye);
                // Rejects points beside or behind the eye before the division by c.z, which would
                // otherwise fold them back into view.
                if (c.z < 0.05f) return false;
                const float x = c.x / (c.z * tanX), v = c.y / (c.z * tanY);
                if (x < area.left || x > area.right || v < area.bottom || v > area.top) return false;
            }
        }
        return true;
    };
    float far = std::max(roughDistance(sweep, rotation, tanY, tanX, area), r + 0.1f);
    // Grows the upper bound until it fits. The cap of 12 rounds, about 130 times the first guess,
    // makes the loop end even for an area that cannot be met.
    for (int k = 0; k < 12 && !fits(far); ++k) far *= 1.5f;
    float near = r;
    // Halves the interval 24 times. The upper end moves only to distances that passed the test,
    // which is why far is returned and not the midpoint.
    for (int k = 0; k < 24; ++k) {
        const float mid = (near + far) * 0.5f;
        (fits(mid) ? far : near) = mid;
    }
    return far;
}

ShowroomCamera::Area ShowroomCamera::areaFor(const Sweep& sweep, Quat rotation, float fovDegrees, float aspect, float uiScale) const {
    // Written as a negated range so that NaN also falls back to the default, along with the 0 of a
    // camera not yet drawn.
    if (!(aspect > 0.05f && aspect < 20)) aspect = kDefaultAspect;
    const Vec2 canvas = Canvas::sizeForWindow(aspect, 1, uiScale > 0 ? uiScale : 1);
    // Canvas y runs down and view y up, so the lower edge y1 becomes bottom. On a canvas of 1000
    // by 600, the rectangle from 300, 0 to 1000, 600 becomes left -0.4, right 1, bottom -1, top 1.
    auto toView = [&](float x0, float y0, float x1, float y1) {
        return Area{-1 + 2 * x0 / canvas.x, -1 + 2 * x1 / canvas.x, 1 - 2 * y1 / canvas.y, 1 - 2 * y0 / canvas.y};
    };
    std::vector<Vec4> rects = freeRectangles(canvas);
    // Used without keepClear, where the free rectangle would be the whole window, and also when
    // the panels leave nothing free.
    if (keepClear.empty() || rects.empty()) {
        // Limiting each margin to 45 percent leaves at least a tenth of the canvas: at 800 wide,
        // two margins of 370 become 360 and 80 units remain.
        const float left = std::clamp(freeLeftTop.x, 0.0f, 0.45f * canvas.x), right = std::clamp(freeRightBottom.x, 0.0f, 0.45f * canvas.x);
        const float top = std::clamp(freeLeftTop.y, 0.0f, 0.45f * canvas.y), bottom = std::clamp(freeRightBottom.y, 0.0f, 0.45f * canvas.y);
        return toView(left, top, canvas.x - right, canvas.y - bottom);
    }
    const float tanY = std::tan(glm::radians(std::clamp(fovDegrees, 5.0f, 150.0f)) * 0.5f), tanX = tanY * aspect;
    // The nearer the camera, the larger the vehicle: the nearest, or one nearly as near and
    // nearer the middle of the window. The rough distances pick the few worth the exact fit.
    struct Option {
        Area area;
        float distance, offCentre;
    };
    std::vector<Option> options;
    float roughBest = 1e30f;
    for (const Vec4& q : rects) {
        const Area a = toView(q.x, q.y, q.z, q.w);
        const float d = roughDistance(sweep, rotation, tanY, tanX, a);
        // Off to a side counts double: a vehicle is shown in the middle of the window's width
        // where it can be.
        options.push_back({a, d, glm::length(Vec2(a.left + a.right, (a.top + a.bottom) * 0.5f))});
        roughBest = std::min(roughBest, d);
    }
    // Each exact fit can project over two thousand points, so areas whose rough distance is more
    // than 1.6 times the best are dropped first. The roughly best one always stays, so the list is
    // not empty.
    std::erase_if(options, [&](const Option& o) { return o.distance > roughBest * 1.6f; });
    float best = 1e30f;
    // The assignment inside min replaces each rough distance with the exact one while the smallest
    // is found; the choice below relies on both.
    for (Option& o : options) best = std::min(best, o.distance = fitDistance(sweep, rotation, tanY, tanX, o.area));
    const Option* pick = nullptr;
    // With a best distance of 5 and nearlyAsLarge 0.2, areas up to 6 compete and the most central
    // wins; near ties go to the shorter distance. The best area itself passes the limit, so with
    // finite distances pick is set.
    for (const Option& o : options)
        if (o.distance <= best * (1 + std::max(nearlyAsLarge, 0.0f)) &&
            (!pick || o.offCentre < pick->offCentre - 1e-4f || (o.offCentre < pick->offCentre + 1e-4f && o.distance < pick->distance)))
            pick = &o;
    return pick->area;
}

Vec3 ShowroomCamera::placeFor(const Sweep& sweep, Quat rotation, float fovDegrees, float aspect, float uiScale) const {
    // The same correction as in areaFor, needed here too so that tanX matches the aspect the area
    // was chosen for.
    if (!(aspect > 0.05f && aspect < 20)) aspect = kDefaultAspect;
    const Area area = areaFor(sweep, rotation, fovDegrees, aspect, uiScale);
    const float tanY = std::tan(glm::radians(std::clamp(fovDegrees, 5.0f, 150.0f)) * 0.5f), tanX = tanY * aspect;
    // Stepping back along the ray through the area's middle, not along the view direction, puts
    // the cylinder's centre in the middle of that area without turning the camera.
    return sweep.centre - (rotation * rayTowards(area, tanY, tanX)) * fitDistance(sweep, rotation, tanY, tanX, area);
}

bool ShowroomCamera::Framing::same(const Framing& o) const {
    constexpr float kClose = 1e-4f;
    // The absolute value is needed because a quaternion and its negative are the same rotation.
    return glm::length(centre - o.centre) < kClose && std::fabs(radius - o.radius) < kClose && std::fabs(height - o.height) < kClose &&
           std::fabs(glm::dot(rotation, o.rotation)) > 1 - 1e-6f && fov == o.fov && aspect == o.aspect && uiScale == o.uiScale &&
           panelsShown == o.panelsShown;
}

void ShowroomCamera::lateUpdate() {
    GameObject* subject = nullptr;
    for (const Ref<GameObject>& s : subjects)
        if (GameObject* o = s.get(); o && o->activeInHierarchy()) {
            subject = o;
            break;
        }
    Sweep sweep;
    // With nothing to show, the camera and plinth stay where they are and placed_ is unchanged.
    if (!subject || !sweepOf(*subject, sweep)) return;
    const Camera* cam = gameObject().getComponent<Camera>();
    const float fov = cam ? cam->fieldOfView : 60.0f, aspect = cam ? cam->drawnAspect : 0.0f;
    // The search for the free area is worth doing only when something it depends on changed.
    Framing now{sweep.centre, sweep.radius, sweep.height, gameObject().rotation(), fov, aspect, accessibility(world()).uiScale, 0};
    // The cast to 64 bits is needed for shifts past bit 31. Panels from the 65th on are not
    // recorded, so showing or hiding one does not by itself start a new search.
    for (size_t i = 0; i < keepClear.size() && i < 64; ++i)
        if (const GameObject* o = keepClear[i].get(); o && o->activeInHierarchy()) now.panelsShown |= uint64_t(1) << i;
    if (!framed_ || !framed_->same(now)) {
        framedAt_ = placeFor(sweep, now.rotation, fov, aspect, now.uiScale);
        framed_ = now;
    }
    const Vec3 want = framedAt_;
    const float dt = world().time().unscaledDeltaTime;
    // The first placement jumps, as does a frame without elapsed time. Otherwise the step is
    // independent of frame rate: sharpness 6 at 1/60 s covers 1 - exp(-0.1), about 9.5 percent of
    // what remains. Unscaled time keeps the glide going when game time is slowed.
    const float k = !placed_ || !(dt > 0) ? 1.0f : 1 - std::exp(-std::max(glideSharpness, 0.0f) * dt);
    gameObject().setPosition(gameObject().position() + (want - gameObject().position()) * k);
    if (GameObject* p = plinth.get()) {
        // A radius of 2 with a margin of 0.45 makes the plinth 4.9 across. Its height is left
        // alone, and it eases with the camera's own k so both settle together.
        const float across = 2 * (sweep.radius + std::max(plinthMargin, 0.0f));
        Vec3 s = p->localScale();
        s.x += (across - s.x) * k;
        s.z += (across - s.z) * k;
        p->setLocalScale(s);
    }
    // Set only after a real placement, so the first subject to appear is framed at once however
    // many frames passed without one.
    placed_ = true;
}

} // namespace siren
