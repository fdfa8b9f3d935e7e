// Every screen of every scene on a phone (2340 x 1080 at the phone's density, its cut-out at the
// sides): each touch target, button or slider, takes at least a fingertip (kMinTouchMillimetres)
// each way, no two targets share any of that area, a finger at the middle of one reaches it and
// nothing laid over it, and what is drawn keeps clear of the cut-outs.
#include <gtest/gtest.h>

#include <sstream>

#include "app/desktop/DisplayProfile.h"
#include "app/ui/UiInteraction.h"
#include "app/ui/UiLayout.h"
#include "tests/app/ui/SceneScreens.h"

namespace siren::test {
namespace {

// The rectangle is passed apart from the element because callers report either its touch area or
// its drawn one. Both are in reference units, and dividing by mm (units per millimetre) turns them
// into millimetres.
std::string describeTarget(const UiElement& e, const UIRect::Rect& r, float mm) {
    std::ostringstream s;
    s << "'" << e.object->path() << "' (" << r.w / mm << " x " << r.h / mm << " mm at " << r.x / mm << ", " << r.y / mm
      << " mm)";
    return s.str();
}

// An element with a button is judged by the button alone; its slider counts only when there is no
// button.
bool touchable(const UiElement& e) {
    if (e.blocked || e.dim || e.worldAnchored) return false;
    if (e.button) return buttonUsable(e.button);
    return e.slider && e.slider->interactable;
}

// Returns one line per problem, empty when the screen passes. The targets point into
// screen.elements, so that vector must stay unchanged until the pairs have been compared.
std::vector<std::string> touchProblems(World& world) {
    const DisplayProfile phone = DisplayProfile::phoneIn(DisplayProfile::kPhoneWidth);
    const float W = DisplayProfile::kPhoneWidth, H = DisplayProfile::kPhoneHeight;
    ScreenLayout screen = layoutScreen(world, W, H, UiSizes{1, 1, phone.safeInsetPixels});
    const UiTransform& t = screen.transform;
    // Rectangles are in reference units, so physical sizes are divided by the scale: at 16 pixels
    // per millimetre and a scale of 2, a millimetre is 8 units.
    const float minTouch = kMinTouchMillimetres * phone.pixelsPerMillimetre / t.scale; // reference units
    const float mm = phone.pixelsPerMillimetre / t.scale;                              // units a millimetre
    const float inset = phone.safeInsetPixels / t.scale;
    std::vector<const UiElement*> targets;
    std::vector<std::string> problems;
    for (const UiElement& e : screen.elements) {
        if (!touchable(e)) continue;
        targets.push_back(&e);
        const UIRect::Rect r = touchRect(e, minTouch);
        if (r.w < minTouch - 0.01f || r.h < minTouch - 0.01f)
            problems.push_back(describeTarget(e, r, mm) + " is smaller than a fingertip");
        if (r.x < -0.5f || r.y < -0.5f || r.x + r.w > t.canvas.x + 0.5f || r.y + r.h > t.canvas.y + 0.5f)
            problems.push_back(describeTarget(e, r, mm) + " reaches off the screen");
        // Tests the drawn rectangle, not the touch area, which may reach into the inset. Only the
        // left and right edges matter, as the cut-outs are at the sides.
        if (e.rect.x < inset - 0.5f || e.rect.x + e.rect.w > t.canvas.x - inset + 0.5f)
            problems.push_back(describeTarget(e, e.rect, mm) + " is drawn under a cut-out");
        const Vec2 middle(r.x + r.w * 0.5f, r.y + r.h * 0.5f);
        const UiElement* hit = hitTest(screen.elements, middle, minTouch);
        // A hit on another element still counts if that element's owner is this button; a slider
        // must be hit itself.
        const bool reached = hit && (hit == &e || (e.button && hit->owner == e.button));
        if (!reached)
            problems.push_back(describeTarget(e, r, mm) + ": a finger at its middle reaches " +
                               (hit && hit->object ? "'" + hit->object->path() + "'" : std::string("nothing")));
    }
    for (size_t i = 0; i < targets.size(); ++i)
        for (size_t j = i + 1; j < targets.size(); ++j) {
            if (relatedObjects(targets[i]->object, targets[j]->object)) continue;
            const UIRect::Rect a = touchRect(*targets[i], minTouch), b = touchRect(*targets[j], minTouch);
            // Areas overlap only when they share over half a unit on both axes: spans 0..100 and
            // 99.8..200 share 0.2 and pass, while 99..200 shares 1 and fails if the other axis
            // overlaps too.
            const bool overlap = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x) > 0.5f &&
                                 std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y) > 0.5f;
            if (overlap) problems.push_back(describeTarget(*targets[i], a, mm) + " shares its area with " + describeTarget(*targets[j], b, mm));
        }
    return problems;
}

struct TouchTargets : ::testing::TestWithParam<const char*> {};

TEST_P(TouchTargets, EveryTargetTakesAFingertipOfItsOwnOnAPhone) {
    const std::string scene = GetParam();
    forEachScreen(scene, [&](World& world, const Screen& screen) {
        // ADD_FAILURE does not stop the test, so one run lists the problems of every screen of the
        // scene.
        for (const std::string& p : touchProblems(world)) ADD_FAILURE() << scene << ", " << screen.name << ": " << p;
    });
}

INSTANTIATE_TEST_SUITE_P(Scenes, TouchTargets, ::testing::ValuesIn(kEveryScene));

} // namespace
} // namespace siren::test
