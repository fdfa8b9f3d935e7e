// The settings panel template, driven as a player would, against an in-memory settings service.
#include "game/frontend/SettingsPanel.h"

#include <gtest/gtest.h>

#include "engine/EngineTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace siren {
namespace {

struct SettingsPanelTest : ::testing::Test {
    World world;
    MemorySettings settings;
    GameObject* panel = nullptr;

    void SetUp() override {
        registerEngineTypes();
        if (!TypeRegistry::find("SettingsPanel")) TypeRegistry::add<SettingsPanel>("SettingsPanel");
        world.makeCurrent();
        world.setAssetRoot(SIREN_ASSETS);
        world.addSystem<SettingsAccess>(&settings);
        settings.setVolume(VolumeChannel::Music, 0.4f);
        panel = world.instantiate("SettingsPanel", Vec3{0}, identityQuat());
        ASSERT_NE(panel, nullptr) << world.lastLoadError();
        frame();
    }
    void frame() { world.frame(InputState{}, 1.0f / 60); }
    GameObject& at(const char* path) {
        GameObject* o = panel->find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    std::string text(const char* path) { return at(path).getComponent<Text>()->text; }
    void click(const char* path) {
        ASSERT_TRUE(at(path).getComponent<Button>()->click()) << path;
        frame();
    }
};

TEST_F(SettingsPanelTest, ShowsTheSettingsWhenOpened) {
    EXPECT_FLOAT_EQ(at("Window/MusicSlider").getComponent<Slider>()->value, 0.4f);
    EXPECT_FLOAT_EQ(at("Window/MasterSlider").getComponent<Slider>()->value, 1.0f);
    EXPECT_EQ(text("Window/FullscreenButton"), "Fullscreen: Off");
    EXPECT_EQ(text("Window/Bind_throttle"), "Throttle: W, Up");
    EXPECT_EQ(text("Window/Bind_confirm"), "Confirm: Return, Keypad Enter, Pad A");
    EXPECT_EQ(text("Window/Bind_lookback"), "Look back: C, Pad RB");
    EXPECT_EQ(text("Window/StatusText"), "");
}

TEST_F(SettingsPanelTest, SlidersSetTheVolumes) {
    at("Window/EffectsSlider").getComponent<Slider>()->setValue(0.25f);
    at("Window/MasterSlider").getComponent<Slider>()->value = 0.5f; // a UI that writes the value directly
    frame();
    EXPECT_FLOAT_EQ(settings.volume(VolumeChannel::Effects), 0.25f);
    EXPECT_FLOAT_EQ(settings.volume(VolumeChannel::Master), 0.5f);
    EXPECT_FLOAT_EQ(settings.volume(VolumeChannel::Music), 0.4f);
}

TEST_F(SettingsPanelTest, FullscreenButtonToggles) {
    click("Window/FullscreenButton");
    EXPECT_TRUE(settings.fullscreen());
    EXPECT_EQ(text("Window/FullscreenButton"), "Fullscreen: On");
    click("Window/FullscreenButton");
    EXPECT_FALSE(settings.fullscreen());
}

TEST_F(SettingsPanelTest, OnScreenControlsButtonGoesRoundAutoAlwaysNever) {
    EXPECT_EQ(text("Window/OnScreenControlsButton"), "On-screen controls: Auto");
    for (auto [mode, label] : {std::pair{OnScreenControls::Always, "Always"}, std::pair{OnScreenControls::Never, "Never"},
                               std::pair{OnScreenControls::Auto, "Auto"}}) {
        click("Window/OnScreenControlsButton");
        EXPECT_EQ(settings.onScreenControls(), mode);
        EXPECT_EQ(text("Window/OnScreenControlsButton"), std::string("On-screen controls: ") + label);
    }
}

TEST_F(SettingsPanelTest, RowRebindsToTheNextPress) {
    click("Window/Bind_siren");
    EXPECT_EQ(settings.capturing(), Action::Siren);
    EXPECT_EQ(text("Window/Bind_siren"), "Siren: ...");
    EXPECT_NE(text("Window/StatusText").find("for Siren"), std::string::npos);
    settings.finishCapture("K");
    frame();
    EXPECT_EQ(text("Window/Bind_siren"), "Siren: K, Pad Y");
    EXPECT_EQ(text("Window/StatusText"), "");
    click("Window/ResetButton");
    EXPECT_EQ(text("Window/Bind_siren"), "Siren: H, Pad Y");
}

TEST_F(SettingsPanelTest, CloseSavesOnlyAfterAChangeAndHides) {
    click("Window/CloseButton");
    EXPECT_EQ(settings.saves(), 0);
    EXPECT_FALSE(panel->activeSelf());
    panel->getComponent<SettingsPanel>()->open();
    click("Window/FullscreenButton");
    click("Window/CloseButton");
    EXPECT_EQ(settings.saves(), 1);
    EXPECT_FALSE(panel->activeInHierarchy());
}

TEST_F(SettingsPanelTest, WorksWithoutASettingsServiceToo) {
    World bare;
    bare.makeCurrent();
    bare.setAssetRoot(SIREN_ASSETS);
    GameObject* p = bare.instantiate("SettingsPanel", Vec3{0}, identityQuat());
    ASSERT_NE(p, nullptr);
    bare.frame(InputState{}, 1.0f / 60);
    ASSERT_TRUE(p->find("Window/FullscreenButton")->getComponent<Button>()->click());
    bare.frame(InputState{}, 1.0f / 60);
    EXPECT_EQ(p->find("Window/FullscreenButton")->getComponent<Text>()->text, "Fullscreen: On");
    world.makeCurrent();
}

} // namespace
} // namespace siren
