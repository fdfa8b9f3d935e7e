// The settings panel template, driven as a player would, against an in-memory settings service.
#include "game/frontend/SettingsPanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/EngineTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace siren {
namespace {

// Loads the real panel template into a World and works it through its buttons and sliders. The
// World reaches the settings through its SettingsAccess system, which points at the MemorySettings
// here, so a test can change one side and look at the other. Changes pass between panel and
// service when a frame runs, so a test that does not go through click has to call frame itself
// before it checks.
struct SettingsPanelTest : ::testing::Test {
    World world;
    MemorySettings settings;
    GameObject* panel = nullptr;

    void SetUp() override {
        registerEngineTypes();
        // The type registry outlives a single test, so SettingsPanel is added only the first time.
        if (!TypeRegistry::find("SettingsPanel")) TypeRegistry::add<SettingsPanel>("SettingsPanel");
        world.makeCurrent();
        world.setAssetRoot(SIREN_ASSETS);
        // The service and the music volume are in place before the template is instantiated, so
        // the panel finds them when it first fills in its controls.
        world.addSystem<SettingsAccess>(&settings);
        settings.setVolume(VolumeChannel::Music, 0.4f);
        panel = world.instantiate("SettingsPanel", Vec3{0}, identityQuat());
        ASSERT_NE(panel, nullptr) << world.lastLoadError();
        frame();
    }
    void frame() { world.frame(InputState{}, 1.0f / 60); }
    // Paths start below the panel's root. Objects on hidden pages are found too, which lets tests
    // read a label without opening its tab.
    GameObject& at(const char* path) {
        GameObject* o = panel->find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    std::string text(const char* path) { return at(path).getComponent<Text>()->text; }
    // The button must accept the click, and the frame after it lets the panel refresh its labels.
    // A failed ASSERT leaves only this helper, and the test that called it goes on.
    void click(const char* path) {
        ASSERT_TRUE(at(path).getComponent<Button>()->click()) << path;
        frame();
    }
};

TEST_F(SettingsPanelTest, ShowsTheSettingsWhenOpened) {
    EXPECT_FLOAT_EQ(at("Window/SoundPage/MusicSlider").getComponent<Slider>()->value, 0.4f);
    EXPECT_FLOAT_EQ(at("Window/SoundPage/MasterSlider").getComponent<Slider>()->value, 1.0f);
    EXPECT_EQ(text("Window/SoundPage/FullscreenButton"), "Fullscreen: Off");
    EXPECT_EQ(text("Window/KeysPage/Bind_throttle"), "Throttle: W, Up");
    // Rows show readable names, such as Pad A, and not the form used in the file, such as pad:a.
    EXPECT_EQ(text("Window/KeysPage/Bind_confirm"), "Confirm: Return, Keypad Enter, Pad A");
    EXPECT_EQ(text("Window/KeysPage/Bind_lookback"), "Look back: C, Pad RB");
    EXPECT_EQ(text("Window/KeysPage/StatusText"), "Choose one, then press a key or a controller button");
}

TEST_F(SettingsPanelTest, SlidersSetTheVolumes) {
    at("Window/SoundPage/EffectsSlider").getComponent<Slider>()->setValue(0.25f);
    // This skips setValue, so the panel has to notice the new number by looking at the slider
    // during the frame. Relying on a change callback alone would miss it.
    at("Window/SoundPage/MasterSlider").getComponent<Slider>()->value = 0.5f; // a UI that writes the value directly
    frame();
    EXPECT_FLOAT_EQ(settings.volume(VolumeChannel::Effects), 0.25f);
    EXPECT_FLOAT_EQ(settings.volume(VolumeChannel::Master), 0.5f);
    EXPECT_FLOAT_EQ(settings.volume(VolumeChannel::Music), 0.4f);
}

TEST_F(SettingsPanelTest, FullscreenButtonToggles) {
    click("Window/SoundPage/FullscreenButton");
    EXPECT_TRUE(settings.fullscreen());
    EXPECT_EQ(text("Window/SoundPage/FullscreenButton"), "Fullscreen: On");
    click("Window/SoundPage/FullscreenButton");
    EXPECT_FALSE(settings.fullscreen());
}

// A phone's screen has one shape: no fullscreen choice to offer, nor one to store for a desktop.
TEST_F(SettingsPanelTest, WhereTheScreenHasOneShapeThereIsNoFullscreenButton) {
    MemorySettings phone;
    phone.setOffersFullscreen(false);
    world.system<SettingsAccess>()->setService(&phone);
    frame();
    EXPECT_FALSE(at("Window/SoundPage/FullscreenButton").activeSelf());
    // Hiding the button is not enough: the call goes straight to the panel, which must itself
    // refuse when the service offers no fullscreen.
    world.find("SettingsPanel")->getComponent<SettingsPanel>()->toggleFullscreen(); // a key binding, say
    EXPECT_FALSE(phone.fullscreen());
    // The fixture's service goes back in before phone goes out of scope, as the World lives longer
    // than this local object.
    world.system<SettingsAccess>()->setService(&settings);
    frame();
    EXPECT_TRUE(at("Window/SoundPage/FullscreenButton").activeSelf()) << "a desktop offers it";
}

TEST_F(SettingsPanelTest, OnScreenControlsButtonGoesRoundAutoAlwaysNever) {
    click("Window/ControlsTab");
    EXPECT_EQ(text("Window/ControlsPage/OnScreenControlsButton"), "On-screen controls: Auto");
    // The mode starts at Auto, so the first click gives Always and the third comes back to Auto.
    for (auto [mode, label] : {std::pair{OnScreenControls::Always, "Always"}, std::pair{OnScreenControls::Never, "Never"},
                               std::pair{OnScreenControls::Auto, "Auto"}}) {
        click("Window/ControlsPage/OnScreenControlsButton");
        EXPECT_EQ(settings.onScreenControls(), mode);
        EXPECT_EQ(text("Window/ControlsPage/OnScreenControlsButton"), std::string("On-screen controls: ") + label);
    }
}

TEST_F(SettingsPanelTest, RowRebindsToTheNextPress) {
    click("Window/KeysTab");
    click("Window/KeysPage/Bind_siren");
    EXPECT_EQ(settings.capturing(), Action::Siren);
    EXPECT_EQ(text("Window/KeysPage/Bind_siren"), "Siren: ...");
    EXPECT_NE(text("Window/KeysPage/StatusText").find("for Siren"), std::string::npos);
    // Stands in for the key press that would end the capture. No click is involved, so the frame
    // has to be run by hand.
    settings.finishCapture("K");
    frame();
    // The new key replaces H, and the controller button stays.
    EXPECT_EQ(text("Window/KeysPage/Bind_siren"), "Siren: K, Pad Y");
    EXPECT_EQ(text("Window/KeysPage/StatusText"), "Choose one, then press a key or a controller button");
    click("Window/ControlsTab");
    click("Window/ControlsPage/ResetButton");
    // The row is up to date although the Controls page is now the one showing, so labels on a
    // hidden page are refreshed too.
    EXPECT_EQ(text("Window/KeysPage/Bind_siren"), "Siren: H, Pad Y");
}

TEST_F(SettingsPanelTest, CloseSavesOnlyAfterAChangeAndHides) {
    click("Window/CloseButton");
    // Closing an untouched panel must not write. The second round below makes one change and
    // expects exactly one save.
    EXPECT_EQ(settings.saves(), 0);
    EXPECT_FALSE(panel->activeSelf());
    panel->getComponent<SettingsPanel>()->open();
    click("Window/SoundPage/FullscreenButton");
    click("Window/CloseButton");
    EXPECT_EQ(settings.saves(), 1);
    EXPECT_FALSE(panel->activeInHierarchy());
}

TEST_F(SettingsPanelTest, TabsShowOnePageAtATimeAndThePanelReopensOnTheLastOne) {
    const char* pages[] = {"Window/SoundPage", "Window/AccessPage", "Window/ControlsPage", "Window/KeysPage"};
    const char* tabs[] = {"Window/SoundTab", "Window/AccessTab", "Window/ControlsTab", "Window/KeysTab"};
    for (int k = 0; k < 4; ++k) {
        click(tabs[k]);
        // Each tab is checked against all four pages, so a page that fails to hide is caught as
        // well as one that fails to show. The two arrays must keep the same order.
        for (int j = 0; j < 4; ++j) EXPECT_EQ(at(pages[j]).activeSelf(), j == k) << tabs[k] << " shows " << pages[j];
    }
    click("Window/CloseButton");
    panel->getComponent<SettingsPanel>()->open();
    EXPECT_TRUE(at("Window/KeysPage").activeSelf());
}

TEST_F(SettingsPanelTest, VolumeStepsGoByTenthsAndStopAtTheEnds) {
    click("Window/SoundPage/MusicUp");
    EXPECT_FLOAT_EQ(settings.volume(VolumeChannel::Music), 0.5f);
    EXPECT_FLOAT_EQ(at("Window/SoundPage/MusicSlider").getComponent<Slider>()->value, 0.5f);
    EXPECT_EQ(text("Window/SoundPage/MusicValue"), "50 %");
    click("Window/SoundPage/MasterUp");
    EXPECT_FLOAT_EQ(settings.volume(VolumeChannel::Master), 1.0f) << "full stays full";
    at("Window/SoundPage/EffectsSlider").getComponent<Slider>()->setValue(0.33f);
    frame();
    click("Window/SoundPage/EffectsDown");
    // 0.33 is first brought to the nearest tenth, 0.3, and then goes one step down to 0.2. A plain
    // subtraction would give 0.23 and never get back to round values.
    EXPECT_FLOAT_EQ(settings.volume(VolumeChannel::Effects), 0.2f) << "a dragged value steps to a round one";
    // From 0.2 the four clicks give 0.1, 0, 0 and 0, so the last two show that the volume does not
    // go below zero.
    for (int k = 0; k < 4; ++k) click("Window/SoundPage/EffectsDown");
    EXPECT_FLOAT_EQ(settings.volume(VolumeChannel::Effects), 0.0f);
}

// Each accessibility button: what it shows and what it sets, round and back to the start.
TEST_F(SettingsPanelTest, EveryAccessibilityButtonGoesRoundItsChoices) {
    // The labels are listed in the order the clicks bring them up, starting from the default. The
    // value function turns the one setting under test into text, so settings of different types
    // can share a loop.
    struct Case {
        const char* tab;
        const char* button;
        std::vector<std::string> labels; // from the default on
        std::function<std::string(const AccessibilitySettings&)> value;
    };
    const std::vector<Case> cases = {
        {"Window/AccessTab", "Window/AccessPage/ColourVisionButton",
         {"Colour vision: Off", "Colour vision: Deuteranopia", "Colour vision: Protanopia", "Colour vision: Tritanopia"},
         [](const AccessibilitySettings& a) { return std::string(colourVisionName(a.colourVision)); }},
        {"Window/AccessTab", "Window/AccessPage/TextSizeButton", {"Text size: 100 %", "Text size: 125 %", "Text size: 150 %"},
         [](const AccessibilitySettings& a) { return std::to_string(a.textScale); }},
        {"Window/AccessTab", "Window/AccessPage/UiScaleButton", {"UI scale: 100 %", "UI scale: 125 %", "UI scale: 150 %"},
         [](const AccessibilitySettings& a) { return std::to_string(a.uiScale); }},
        {"Window/AccessTab", "Window/AccessPage/ReduceFlashingButton", {"Reduce flashing: Off", "Reduce flashing: On"},
         [](const AccessibilitySettings& a) { return std::to_string(a.reduceFlashing); }},
        {"Window/AccessTab", "Window/AccessPage/ReduceCameraMotionButton",
         {"Reduce camera motion: Off", "Reduce camera motion: On"},
         [](const AccessibilitySettings& a) { return std::to_string(a.reduceCameraMotion); }},
        {"Window/AccessTab", "Window/AccessPage/CaptionsButton", {"Captions: Off", "Captions: On"},
         [](const AccessibilitySettings& a) { return std::to_string(a.captions); }},
        {"Window/ControlsTab", "Window/ControlsPage/SirenModeButton", {"Siren button: Toggle", "Siren button: Hold"},
         [](const AccessibilitySettings& a) { return std::string(pressModeName(a.siren)); }},
        {"Window/ControlsTab", "Window/ControlsPage/HandbrakeModeButton", {"Handbrake button: Hold", "Handbrake button: Toggle"},
         [](const AccessibilitySettings& a) { return std::string(pressModeName(a.handbrake)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        click(c.tab);
        const std::string first = c.value(settings.accessibility());
        std::vector<std::string> seen;
        // There is one click per label: each label is checked before its click, and the last click
        // leads back to the first.
        for (const std::string& label : c.labels) {
            EXPECT_EQ(text(c.button), label);
            seen.push_back(c.value(settings.accessibility()));
            click(c.button);
        }
        EXPECT_EQ(text(c.button), c.labels.front()) << "round to the start";
        EXPECT_EQ(c.value(settings.accessibility()), first);
        // std::unique only finds equal neighbours, so the values are sorted first. A button whose
        // label changes while its setting does not would leave duplicates here.
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end()) << "each label a different value";
    }
    EXPECT_EQ(settings.accessibility(), AccessibilitySettings{}) << "one setting changed the others not";
    click("Window/CloseButton");
    // Every setting is back at its default by now, yet closing still saves once: having made
    // changes is what counts, not whether the end result differs.
    EXPECT_EQ(settings.saves(), 1);
}

TEST_F(SettingsPanelTest, WorksWithoutASettingsServiceToo) {
    // This World has no SettingsAccess system at all. The panel must still load, take the click
    // and show the new state.
    World bare;
    bare.makeCurrent();
    bare.setAssetRoot(SIREN_ASSETS);
    GameObject* p = bare.instantiate("SettingsPanel", Vec3{0}, identityQuat());
    ASSERT_NE(p, nullptr);
    bare.frame(InputState{}, 1.0f / 60);
    ASSERT_TRUE(p->find("Window/SoundPage/FullscreenButton")->getComponent<Button>()->click());
    bare.frame(InputState{}, 1.0f / 60);
    EXPECT_EQ(p->find("Window/SoundPage/FullscreenButton")->getComponent<Text>()->text, "Fullscreen: On");
    // The local World was made current and is about to be destroyed, so the fixture's own takes
    // its place again.
    world.makeCurrent();
}

} // namespace
} // namespace siren
