// UI layout, hit testing, pointer clicks, held buttons, sliders and focus navigation.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/ui/UiInteraction.h"
#include "app/ui/UiLayout.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ModalPanel.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "packages/vehicle/CarControls.h"
#include "tests/app/desktop/WindowTestKit.h"

namespace siren::test {
namespace {

// Checks the route from a tree of UI objects to a click. A test builds rectangles, images, texts
// and controls under a canvas, layoutUi turns the world into a flat list in drawing order, and
// UiInteraction takes that list with pointer samples or focus moves. Clicks reach a counting
// component through an operation bound by name, so the count shows what was really triggered. The
// list is a snapshot: after objects are added, switched off or changed, the tests lay out again.
// The interaction object keeps held buttons and focus between calls, so the order of calls within
// a test matters.
struct Counter : Component {
    int clicks = 0;
    void hit() { ++clicks; }
    static void describe(Describe<Counter>& d) { d.op("hit", &Counter::hit); }
};

// All buttons of a test report to the one counter, so its clicks are a total over every button; a
// test that must know which button was hit reads pressed or focused() instead.
struct UiTest : ::testing::Test {
    World world;
    GameObject* canvas = nullptr;
    Counter* counter = nullptr;
    UiInteraction ui;

    // The type must be registered under the same name that button() writes into its bindings,
    // since a binding names its component type by text. The counter sits on an object of its own,
    // outside the canvas, so it adds nothing to the layout.
    void SetUp() override {
        TypeRegistry::add<Counter>("UiTestCounter");
        canvas = world.createObject("Canvas");
        canvas->addComponent<Canvas>();
        counter = world.createObject("Counter")->addComponent<Counter>();
    }
    // With these rectangles the offset runs from the parent's top left corner, x to the right and
    // y downwards, in canvas units and not window pixels.
    GameObject* rect(const char* name, GameObject* parent, Vec2 offset, Vec2 size) {
        return placeUi(world, name, parent, offset, size);
    }
    // A null parent means the fixture's canvas. With the default size, a button at {100, 100}
    // spans 100 to 200 across and 100 to 150 down, which is why many tests press at {150, 120}.
    Button* button(const char* name, Vec2 offset, Vec2 size = {100, 50}, GameObject* parent = nullptr) {
        GameObject* o = rect(name, parent ? parent : canvas, offset, size);
        o->addComponent<Image>();
        auto* b = o->addComponent<Button>();
        OpBinding bind;
        // The binding holds a reference to the counter's object plus the names of the type and the
        // operation, so the click goes through the registry and not through a direct function
        // pointer.
        bind.target = counter->gameObject().ref();
        bind.type = "UiTestCounter";
        bind.op = "hit";
        b->onClick.push_back(bind);
        return b;
    }
    // A press and a release at the same point, both against one fresh layout. Both calls are
    // needed: the press marks the button as held and the release makes the click.
    void tap(Vec2 p) {
        auto els = layoutUi(world);
        ui.pointer(els, p, true);
        ui.pointer(els, p, false);
    }
};

TEST_F(UiTest, StretchedAnchorsFillTheParentAndChildrenNest) {
    GameObject* panel = world.createObject("Panel", canvas);
    auto* r = panel->addComponent<UIRect>();
    r->anchorMin = {0, 0};
    r->anchorMax = {1, 1};
    // Between stretched anchors the size is added to the parent's, so negative numbers are
    // margins: 1280 - 40 = 1240 wide and 720 - 20 = 700 high. The rectangle stays centred, which
    // leaves 20 at the left and 10 at the top.
    r->size = {-40, -20};
    panel->addComponent<Image>();
    GameObject* label = rect("Label", panel, {10, 10}, {50, 20});
    label->addComponent<Text>()->text = "hi";
    auto els = layoutUi(world);
    // The canvas itself gives no element, and a parent comes before its child.
    ASSERT_EQ(els.size(), 2u);
    EXPECT_EQ(els[0].object, panel);
    EXPECT_FLOAT_EQ(els[0].rect.x, 20);
    EXPECT_FLOAT_EQ(els[0].rect.w, 1240);
    EXPECT_FLOAT_EQ(els[0].rect.h, 700);
    // The label's offset counts from the panel's corner: 20 + 10 across and 10 + 10 down.
    EXPECT_FLOAT_EQ(els[1].rect.x, 30);
    EXPECT_FLOAT_EQ(els[1].rect.y, 20);
}

TEST_F(UiTest, CanvasesDrawBySortOrderAndHiddenPartsAreLeftOut) {
    GameObject* top = world.createObject("Top");
    top->addComponent<Canvas>()->sortOrder = 5;
    // This image is made before the one below it, yet is expected last: the sort order of the
    // canvas decides, not the order in which the images were created.
    rect("OnTop", top, {0, 0}, {10, 10})->addComponent<Image>();
    rect("Below", canvas, {0, 0}, {10, 10})->addComponent<Image>();
    rect("Off", canvas, {0, 0}, {10, 10})->addComponent<Image>()->setEnabled(false);
    rect("Gone", canvas, {0, 0}, {10, 10})->setActive(false);
    auto els = layoutUi(world);
    ASSERT_EQ(els.size(), 2u);
    EXPECT_EQ(els[0].object->name(), "Below");
    EXPECT_EQ(els[1].object->name(), "OnTop");
}

TEST_F(UiTest, OneScaleForBothAxesAndTheCanvasTakesTheWindowsShape) {
    struct Case {
        float w, h, scale, canvasW, canvasH;
    };
    // The scale is the smaller of width / 1280 and height / 720, and the canvas is the window
    // divided by it. For 2560 x 1080 that is min(2, 1.5) = 1.5 and a canvas 1706.67 wide; for 800
    // x 600 it is min(0.625, 0.833) = 0.625 and a canvas 960 high.
    for (const Case& c : {Case{2560, 1080, 1.5f, 1706.6667f, 720}, Case{800, 600, 0.625f, 1280, 960},
                          Case{3840, 2160, 3, 1280, 720}}) {
        UiTransform t = UiTransform::forWindow(c.w, c.h);
        EXPECT_FLOAT_EQ(t.uniform(), c.scale) << c.w;
        EXPECT_NEAR(t.canvas.x, c.canvasW, 1e-3) << c.w;
        EXPECT_FLOAT_EQ(t.canvas.y, c.canvasH) << c.w;
        // Pointer positions arrive in window pixels and are compared with rectangles in canvas
        // units, so the two conversions have to undo each other.
        EXPECT_EQ(t.toReference(t.toScreen({100, 200})), Vec2(100, 200));
        // A square stays square; a corner anchor keeps to its corner of the window.
        GameObject* corner = rect("Corner", canvas, {0, 0}, {100, 100});
        corner->addComponent<Image>()->sprite = "circle";
        auto* r = corner->getComponent<UIRect>();
        // Anchor and pivot at {1, 1} tie the rectangle's bottom right corner to the canvas's, and
        // the negative offset moves it 20 units inwards. At scale 1.5 that is 30 pixels, so in a
        // 2560 x 1080 window the corner lands at 2530, 1050.
        r->anchorMin = r->anchorMax = r->pivot = {1, 1};
        r->offset = {-20, -20};
        // The layout has to be given the canvas size of this window; with the 1280 x 720 reference
        // size the corner would miss the window's edge on the other shapes.
        auto els = layoutUi(world, t.canvas);
        ASSERT_EQ(els.size(), 1u);
        Vec2 min = t.toScreen({els[0].rect.x, els[0].rect.y}), max = t.toScreen({els[0].rect.x + els[0].rect.w, els[0].rect.y + els[0].rect.h});
        EXPECT_NEAR(max.x - min.x, max.y - min.y, 1e-3) << c.w;
        EXPECT_NEAR(max.x, c.w - 20 * c.scale, 1e-2) << c.w;
        EXPECT_NEAR(max.y, c.h - 20 * c.scale, 1e-2) << c.w;
        // The world outlives the loop pass, so the old corner is switched off to keep the next
        // layout at one element.
        corner->setActive(false);
    }
}

// An element is covered when something opaque drawn after it contains its whole rectangle. The
// panel spans 50 to 250 both ways and so hides Back at 100 to 150. Partly reaches out to 300 and
// stays visible, and the label is drawn after the panel.
TEST_F(UiTest, WhatAnOpaqueRectangleHidesIsNotDrawn) {
    rect("Back", canvas, {100, 100}, {50, 50})->addComponent<Text>()->text = "under";
    rect("Partly", canvas, {0, 0}, {300, 300})->addComponent<Image>()->color.a = 0.5f;
    GameObject* panel = rect("Panel", canvas, {50, 50}, {200, 200});
    panel->addComponent<Image>()->color = {0.1f, 0.1f, 0.1f, 1};
    rect("Label", panel, {10, 10}, {50, 20})->addComponent<Text>()->text = "on top";
    auto els = layoutUi(world);
    std::vector<bool> covered = coveredElements(els);
    ASSERT_EQ(els.size(), 4u);
    EXPECT_EQ(covered, (std::vector<bool>{true, false, false, false}));
    // The panel is opaque but far smaller than the canvas, so the 3D view still shows around it.
    EXPECT_FALSE(uiCoversScreen(els));
    // See-through or rounded panels hide nothing.
    panel->getComponent<Image>()->cornerRadius = 8;
    EXPECT_FALSE(coveredElements(layoutUi(world))[0]);
    // Back to square corners, so that the next check depends on the alpha alone.
    panel->getComponent<Image>()->cornerRadius = 0;
    panel->getComponent<Image>()->color.a = 0.9f;
    EXPECT_FALSE(coveredElements(layoutUi(world))[0]);
    // A full-screen opaque backdrop hides the 3D view.
    GameObject* top = world.createObject("Top");
    // The high sort order draws the backdrop after everything on the first canvas.
    top->addComponent<Canvas>()->sortOrder = 9;
    GameObject* backdrop = world.createObject("Backdrop", top);
    auto* r = backdrop->addComponent<UIRect>();
    r->anchorMin = {0, 0};
    r->anchorMax = {1, 1};
    // A zero size between stretched anchors adds no margin, so the backdrop matches the canvas
    // exactly. Its Image keeps the default colour, which has to be opaque for the check below to
    // hold.
    r->size = {0, 0};
    backdrop->addComponent<Image>();
    EXPECT_TRUE(uiCoversScreen(layoutUi(world)));
}

TEST_F(UiTest, ATapClicksTheButtonUnderItOnce) {
    button("Play", {100, 100});
    tap({150, 120});
    EXPECT_EQ(counter->clicks, 1);
    tap({10, 10});
    EXPECT_EQ(counter->clicks, 1);
}

// One continuous press is played through a single layout. Leaving the button ends its hold for
// good, so the release back over it finds nothing to click.
TEST_F(UiTest, SlidingOffAButtonLetsGoOfItWithoutAClick) {
    Button* b = button("Play", {100, 100});
    auto els = layoutUi(world);
    ui.pointer(els, {150, 120}, true);
    EXPECT_TRUE(b->pressed);
    ui.pointer(els, {400, 400}, true);
    EXPECT_FALSE(b->pressed) << "the pointer slid off";
    ui.pointer(els, {150, 120}, true);
    EXPECT_FALSE(b->pressed) << "coming back is not a new press";
    ui.pointer(els, {150, 120}, false);
    EXPECT_EQ(counter->clicks, 0);
}

TEST_F(UiTest, WhatLiesOnTopTakesThePointer) {
    button("Under", {100, 100});
    // The cover has no button and is half see-through, yet it takes the pointer: opacity matters
    // for what is drawn, not for what is hit.
    rect("Cover", canvas, {0, 0}, {1280, 720})->addComponent<Image>()->color = {0, 0, 0, 0.5f};
    tap({150, 120});
    EXPECT_EQ(counter->clicks, 0);
}

TEST_F(UiTest, AChildPictureOfAButtonClicksTheButtonButTextDoesNotBlock) {
    Button* b = button("Play", {100, 100});
    // The icon fills 100 to 120 both ways, so the tap at {105, 105} lands on the icon and has to
    // be passed up to the button that is its parent.
    rect("Icon", &b->gameObject(), {0, 0}, {20, 20})->addComponent<Image>();
    // The caption is a sibling drawn over the whole button, not its child, so both taps pass
    // through it; an Image in its place would stop them.
    rect("Caption", canvas, {100, 100}, {100, 50})->addComponent<Text>()->text = "PLAY";
    tap({105, 105});
    EXPECT_EQ(counter->clicks, 1);
    tap({180, 140});
    EXPECT_EQ(counter->clicks, 2);
}

TEST_F(UiTest, ButtonsThatCannotBeUsedIgnoreTapsAndFocus) {
    Button* off = button("Off", {100, 100});
    off->interactable = false;
    Button* on = button("On", {300, 100});
    tap({150, 120});
    EXPECT_EQ(counter->clicks, 0);
    auto els = layoutUi(world);
    ui.moveFocus(els, FocusMove::Next);
    EXPECT_EQ(ui.focused(), on);
    // With one usable button, going on from it comes round to the same one.
    ui.moveFocus(els, FocusMove::Next);
    EXPECT_EQ(ui.focused(), on);
    // The button keeps the focus but can no longer be used, so activating it must report false and
    // leave the count alone.
    on->interactable = false;
    EXPECT_FALSE(ui.activateFocused(layoutUi(world)));
    EXPECT_EQ(counter->clicks, 0);
}

TEST_F(UiTest, FocusGoesRoundInOrderAndByDirection) {
    //  A B
    //  C D
    Button* a = button("A", {100, 100});
    Button* b = button("B", {400, 100});
    Button* c = button("C", {100, 300});
    Button* d = button("D", {400, 300});
    auto els = layoutUi(world);
    // With nothing focused, Previous enters the ring at its last button and Next then wraps from
    // the last to the first.
    ui.moveFocus(els, FocusMove::Previous);
    EXPECT_EQ(ui.focused(), d);
    ui.moveFocus(els, FocusMove::Next);
    EXPECT_EQ(ui.focused(), a);
    struct Step {
        FocusMove move;
        Button* expect;
    };
    // Moves by direction do not wrap: the second Left on C and the second Up on A find nothing
    // further that way and leave the focus where it is.
    const Step steps[] = {{FocusMove::Right, b}, {FocusMove::Down, d}, {FocusMove::Left, c},
                          {FocusMove::Left, c},  {FocusMove::Up, a},   {FocusMove::Up, a}};
    for (auto& s : steps) {
        ui.moveFocus(els, s.move);
        EXPECT_EQ(ui.focused(), s.expect);
    }
    EXPECT_TRUE(ui.activateFocused(els));
    EXPECT_EQ(counter->clicks, 1);
}

// A settings page: small tabs above a row of wide buttons. Sideways from a wide button goes to its
// neighbour in the row, not to the tab diagonally nearer its centre; up and down, to the button
// above or under it that lines up best.
TEST_F(UiTest, FocusByDirectionKeepsToTheRowOfWideButtons) {
    //  [T1] [T2]  [T3]  [T4]
    //  [    W1    ] [    W2    ]
    Button* t2 = button("T2", {300, 100}, {200, 60});
    button("T1", {40, 100}, {200, 60});
    button("T3", {560, 100}, {200, 60});
    Button* t4 = button("T4", {820, 100}, {200, 60});
    Button* w1 = button("W1", {40, 220}, {500, 60});
    Button* w2 = button("W2", {560, 220}, {500, 60});
    auto els = layoutUi(world);
    // From W1 (centre 290, 250), T2 at 400, 130 is nearer than W2 at 810, 250, but W2 shares the
    // row. Going up from W2, both T3 and T4 lie within its width; T4's centre is 110 off and T3's
    // 150, so T4 wins.
    const struct {
        Button* from;
        FocusMove move;
        Button* expect;
    } cases[] = {{w1, FocusMove::Right, w2}, {w2, FocusMove::Left, w1}, {t2, FocusMove::Down, w1}, {w2, FocusMove::Up, t4}};
    for (auto& c : cases) {
        ui.reset();
        ui.moveFocus(els, FocusMove::Next);
        // Focus can't be set directly, so the loop steps round until it reaches the start button.
        // One step before it and up to six in it are enough to visit all six buttons, and the
        // assert below stops the test if the start was not found.
        for (int k = 0; k < 6 && ui.focused() != c.from; ++k) ui.moveFocus(els, FocusMove::Next);
        ASSERT_EQ(ui.focused(), c.from);
        ui.moveFocus(els, c.move);
        EXPECT_EQ(ui.focused(), c.expect) << c.from->gameObject().name();
    }
}

TEST_F(UiTest, AnOpenModalPanelDimsAndBlocksWhatLiesBeneath) {
    Button* menu = button("Menu", {100, 100});
    GameObject* panel = rect("Panel", canvas, {50, 50}, {600, 400});
    panel->addComponent<Image>();
    panel->addComponent<ModalPanel>();
    // The offset counts from the panel at {50, 50}, so this button lies at 250 to 350 across and
    // 350 to 400 down.
    Button* ok = button("Ok", {200, 300}, {100, 50}, panel);
    GameObject* top = world.createObject("Top");
    top->addComponent<Canvas>()->sortOrder = 5; // a canvas drawn above the panel's
    Button* above = button("Above", {900, 600}, {100, 50}, top);
    // Closed first, to show that an inactive modal panel adds no dim and leaves the menu button
    // open to focus.
    panel->setActive(false);
    auto closed = layoutUi(world);
    EXPECT_TRUE(std::none_of(closed.begin(), closed.end(), [](const UiElement& e) { return e.dim; }));
    ui.moveFocus(closed, FocusMove::Next);
    ASSERT_EQ(ui.focused(), menu); // focused before the panel opened
    panel->setActive(true);

    auto els = layoutUi(world);
    auto dim = std::find_if(els.begin(), els.end(), [](const UiElement& e) { return e.dim; });
    ASSERT_NE(dim, els.end());
    // The dim spans the canvas and not just the panel, so it also catches taps beside the panel.
    EXPECT_FLOAT_EQ(dim->rect.w, Canvas::kReferenceWidth);
    for (auto it = els.begin(); it != els.end(); ++it)
        EXPECT_EQ(it->blocked, it < dim) << it->object->name(); // beneath the dim: blocked; the rest not
    EXPECT_FALSE(ui.activateFocused(els)) << "a focus beneath the panel is dropped, not clicked";
    EXPECT_EQ(ui.focused(), nullptr);
    tap({150, 120}); // on the menu button, under the panel's body
    tap({20, 20});   // on the dim only
    EXPECT_EQ(counter->clicks, 0);
    // Three steps over the two buttons left go past the end of the ring, so the wrap is checked as
    // well.
    for (int k = 0; k < 3; ++k) {
        ui.moveFocus(els, FocusMove::Next);
        EXPECT_TRUE(ui.focused() == ok || ui.focused() == above) << "focus stays off what lies beneath";
    }
    tap({300, 370}); // the panel's own button (offsets are inside the panel)
    tap({950, 620}); // a canvas above the panel's
    EXPECT_EQ(counter->clicks, 2);
}

TEST_F(UiTest, InteractableSlidersFollowThePointerDisplayOnesDoNot) {
    // The track runs from 100 to 300, so x = 150 is a quarter of the way along and gives 2.5 on a
    // range of 0 to 10.
    GameObject* o = rect("Volume", canvas, {100, 100}, {200, 20});
    auto* s = o->addComponent<Slider>();
    s->minValue = 0;
    s->maxValue = 10;
    // A new slider is not interactable, so this tap must leave the value at 0.
    tap({150, 110});
    EXPECT_FLOAT_EQ(s->value, 0);
    s->interactable = true;
    auto els = layoutUi(world);
    ui.pointer(els, {150, 110}, true);
    EXPECT_FLOAT_EQ(s->value, 2.5f);
    // Far outside the track the slider keeps hold of the pointer and stops at its maximum; unlike
    // a plain button it is not let go.
    ui.pointer(els, {1000, 110}, true);
    EXPECT_FLOAT_EQ(s->value, 10);
    // The release does not set a value: x = 200 would mean 5, but the 10 from the last drag stays.
    ui.pointer(els, {200, 110}, false);
    EXPECT_FLOAT_EQ(s->value, 10);
}

TEST_F(UiTest, AHeldButtonSwitchedOffLetsGo) {
    Button* b = button("Gas", {100, 100});
    auto els = layoutUi(world);
    ui.pointer(els, {150, 120}, true);
    EXPECT_TRUE(b->pressed);
    b->gameObject().setActive(false);
    // The new layout no longer contains the button. The next pointer call has to notice this and
    // clear pressed, although the pointer is still down at the same place.
    els = layoutUi(world);
    ui.pointer(els, {150, 120}, true);
    EXPECT_FALSE(b->pressed);
    EXPECT_EQ(ui.held(), nullptr);
}

// ---- several fingers ------------------------------------------------------------------------------

PointerSample finger(int64_t id, Vec2 at, bool down = true) { return PointerSample{false, id, at, down}; }

// The on-screen driving controls: a canvas with CarControls.
struct DrivingUiTest : UiTest {
    Button *left = nullptr, *right = nullptr, *gas = nullptr;
    void SetUp() override {
        // The base set-up comes first because it creates the canvas and counter used below.
        UiTest::SetUp();
        // This component on the canvas is what sets these buttons apart from the plain ones above:
        // a held finger may slide from one to the next.
        canvas->addComponent<CarControls>();
        left = button("Left", {40, 570}, {110, 110});
        right = button("Right", {170, 570}, {110, 110});
        gas = button("Gas", {1130, 540}, {110, 140});
    }
};

TEST_F(DrivingUiTest, TwoFingersHoldTwoControlsAndEachLetsGoOnItsOwn) {
    auto els = layoutUi(world);
    // The id ties a finger to its hold from one call to the next, so 7 and 9 must keep their
    // numbers while they are down.
    ui.pointers(els, {finger(7, {90, 620}), finger(9, {1180, 600})});
    EXPECT_TRUE(left->pressed);
    EXPECT_TRUE(gas->pressed);
    ui.pointers(els, {finger(7, {92, 622}), finger(9, {1180, 600})});
    EXPECT_TRUE(left->pressed && gas->pressed) << "held while the fingers stay";
    ui.pointers(els, {finger(7, {92, 622}, false), finger(9, {1180, 600})});
    EXPECT_FALSE(left->pressed);
    EXPECT_TRUE(gas->pressed) << "the other finger still holds the gas";
    // Finger 7 is no longer in the list after its lifted sample; its absence must not click again
    // or disturb finger 9.
    ui.pointers(els, {finger(9, {1180, 600})});
    EXPECT_TRUE(gas->pressed);
    EXPECT_EQ(counter->clicks, 1) << "the lifted finger clicked its button once";
}

TEST_F(DrivingUiTest, AThumbSlidesFromOneDrivingControlToTheNextAndOffThemAll) {
    auto els = layoutUi(world);
    ui.pointers(els, {finger(1, {90, 620})});
    // x = 220 lies in the right control (170 to 280), and 620 is within its height. On a plain
    // button the same slide would only let go of the first.
    ui.pointers(els, {finger(1, {220, 620})});
    EXPECT_FALSE(left->pressed);
    EXPECT_TRUE(right->pressed) << "slid from steer left onto steer right";
    ui.pointers(els, {finger(1, {600, 400})});
    EXPECT_FALSE(right->pressed) << "slid off every control";
    ui.pointers(els, {finger(1, {600, 400}, false)});
    EXPECT_EQ(counter->clicks, 0);
}

TEST_F(UiTest, AFingerTapClicksOnceEvenWithinOneFrameAndAVanishedFingerNever) {
    Button* b = button("Play", {100, 100});
    auto els = layoutUi(world);
    // Down and up between two frames: only the lifted finger is seen.
    ui.pointers(els, {finger(3, {150, 120}, false)});
    EXPECT_EQ(counter->clicks, 1);
    ui.pointers(els, {});
    EXPECT_EQ(counter->clicks, 1);
    // A finger the window lost (focus gone) lets go without a click.
    ui.pointers(els, {finger(4, {150, 120})});
    EXPECT_TRUE(b->pressed);
    ui.pointers(els, {});
    EXPECT_FALSE(b->pressed);
    EXPECT_EQ(counter->clicks, 1);
    // The mouse and a finger at once: each is its own pointer.
    ui.pointers(els, {PointerSample{true, 0, {150, 120}, true}, finger(5, {150, 120})});
    ui.pointers(els, {PointerSample{true, 0, {150, 120}, false}, finger(5, {150, 120})});
    EXPECT_TRUE(b->pressed) << "the finger still holds it";
    // The mouse was already up in the call before, so it adds nothing here; the third click comes
    // from finger 5.
    ui.pointers(els, {PointerSample{true, 0, {150, 120}, false}, finger(5, {150, 120}, false)});
    EXPECT_FALSE(b->pressed);
    EXPECT_EQ(counter->clicks, 3);
}

TEST_F(UiTest, SmallButtonsTakeAFingerSizedTargetButWhatLiesOnTopStillWins) {
    button("Small", {100, 100}, {40, 30});
    auto els = layoutUi(world);
    ASSERT_EQ(els.size(), 1u);
    // The target grows around the button's centre at 120, 115 to at least 90 each way: 120 - 45 =
    // 75 and 115 - 45 = 70.
    UIRect::Rect r = touchRect(els[0], 90);
    EXPECT_FLOAT_EQ(r.x, 75);
    EXPECT_FLOAT_EQ(r.w, 90);
    EXPECT_FLOAT_EQ(r.y, 70);
    EXPECT_FLOAT_EQ(r.h, 90);
    // The point 80, 155 is outside the drawn 100 to 140 by 100 to 130 but inside the target, which
    // reaches to 165 and 160. Each try uses a new finger id, so it counts as a new tap.
    ui.pointers(els, {finger(1, {80, 155}, false)}, 90);
    EXPECT_EQ(counter->clicks, 1) << "just outside the drawn button, inside its touch target";
    ui.pointers(els, {finger(2, {80, 155}, false)}, 0);
    EXPECT_EQ(counter->clicks, 1) << "without a least target only the drawn rectangle counts";
    // This image spans 60 to 100 by 140 to 180 and so contains the same point.
    rect("Cover", canvas, {60, 140}, {40, 40})->addComponent<Image>();
    els = layoutUi(world);
    ui.pointers(els, {finger(3, {80, 155}, false)}, 90);
    EXPECT_EQ(counter->clicks, 1) << "an image drawn over the target takes the finger";
}

} // namespace
} // namespace siren::test
