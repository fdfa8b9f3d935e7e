// The on-screen driving controls on the desktop: shown while the player drives by touch or mouse,
// hidden after keyboard or gamepad driving, or as the setting forces; hidden, they are neither
// drawn nor hit, while their objects stay as the game set them.
#include <gtest/gtest.h>

#include <string>

#include "app/ui/DrivingControlsVisibility.h"
#include "app/ui/UiInteraction.h"
#include "app/ui/UiLayout.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "packages/vehicle/CarControls.h"

namespace siren::test {
namespace {

TEST(DrivingControls, ShownWhileDrivenByPointerHiddenAfterKeysOrPadsUnlessForced) {
    // Per frame: k = a key drives, p = a pad stick drives, t = the pointer goes down, - = nothing.
    struct Case {
        OnScreenControls mode;
        const char* frames;
        const char* shown; // after each frame: 1 shown, 0 hidden
    };
    const Case cases[] = {
        {OnScreenControls::Auto, "-k--t-p-", "10001100"},
        {OnScreenControls::Always, "-k-p", "1111"},
        {OnScreenControls::Never, "-t-t", "0000"},
    };
    for (const Case& c : cases) {
        DrivingControlsVisibility v;
        v.setMode(c.mode);
        std::string seen;
        for (const char* f = c.frames; *f; ++f) {
            InputState s;
            if (*f == 'k') s.down[size_t(Action::Throttle)] = true;
            if (*f == 'p') s.axes[size_t(Axis::Steer)] = -0.6f;
            v.update(s, *f == 't');
            seen += v.shown() ? '1' : '0';
        }
        EXPECT_EQ(seen, c.shown) << onScreenControlsName(c.mode) << " " << c.frames;
    }
}

TEST(DrivingControls, HiddenControlsAreNeitherDrawnNorHitAndKeepTheirObjects) {
    World world;
    GameObject* controls = world.createObject("CarControls");
    controls->addComponent<Canvas>()->sortOrder = 2;
    controls->addComponent<CarControls>();
    GameObject* gas = world.createObject("Gas", controls);
    auto* r = gas->addComponent<UIRect>();
    r->anchorMin = r->anchorMax = r->pivot = {1, 1};
    r->offset = {-40, -40};
    r->size = {110, 140};
    gas->addComponent<Image>();
    auto* button = gas->addComponent<Button>();
    GameObject* hud = world.createObject("HUD");
    hud->addComponent<Canvas>();
    auto* pause = world.createObject("Pause", hud);
    pause->addComponent<UIRect>();
    pause->addComponent<Image>();

    std::vector<UiElement> all = layoutUi(world);
    ASSERT_EQ(all.size(), 2u);
    std::vector<UiElement> hidden = all;
    withoutDrivingControls(hidden);
    ASSERT_EQ(hidden.size(), 1u);
    EXPECT_EQ(hidden[0].object, pause);
    UiInteraction ui;
    const Vec2 onGas(1280 - 95, 720 - 110);
    ui.pointer(hidden, onGas, true);
    EXPECT_FALSE(button->pressed) << "a hidden control takes no press";
    ui.pointer(hidden, onGas, false);
    ui.pointer(all, onGas, true);
    EXPECT_TRUE(button->pressed);
    EXPECT_TRUE(controls->activeSelf()) << "the controls' objects stay as the game set them";
}

} // namespace
} // namespace siren::test
