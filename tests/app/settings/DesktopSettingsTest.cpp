/*
 * Runs DesktopSettings against a settings.json in a temporary folder, with a real InputMapper fed
 * hand-made SDL key events. Loading the file sets the mapper's bindings, and a capture started on
 * the settings is finished by the next key event that goes through the mapper. Tests of saving
 * build a second DesktopSettings on the same path, so the file is the one thing the two share.
 * Where no input is involved, the mapper pointer is null.
 */
#include "app/settings/DesktopSettings.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "app/input/InputMapper.h"
#include "engine/core/Log.h"
#include "tests/engine/prefs/TestFolder.h"

namespace siren {
namespace {

using test::TestFolder;

// The event is zeroed and then given just a type and a scancode, the physical key, so bindings are
// tested without regard to keyboard layout.
SDL_Event keyEvent(SDL_Scancode sc, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = sc;
    return e;
}

bool held(InputMapper& m, Action a) { return m.state().down[size_t(a)]; }

TEST(DesktopSettings, BindingsFromTheFileDriveTheInput) {
    TestFolder dir;
    // A list in the file replaces the action's default keys instead of adding to them: W stops
    // working for throttle, and the empty list leaves the siren with no key at all.
    TestFolder::write(dir / "settings.json", R"({ "input": { "actions": { "throttle": ["I"], "siren": [] } } })");
    InputMapper input;
    DesktopSettings settings(dir / "settings.json", nullptr, &input);
    settings.load();
    input.handleEvent(keyEvent(SDL_SCANCODE_W, true));
    EXPECT_FALSE(held(input, Action::Throttle));
    input.handleEvent(keyEvent(SDL_SCANCODE_I, true));
    EXPECT_TRUE(held(input, Action::Throttle));
    input.handleEvent(keyEvent(SDL_SCANCODE_H, true));
    EXPECT_FALSE(held(input, Action::Siren));
    input.handleEvent(keyEvent(SDL_SCANCODE_S, true)); // untouched actions keep their keys
    EXPECT_TRUE(held(input, Action::Brake));
}

TEST(DesktopSettings, BadFileLeavesDefaultBindingsWorking) {
    TestFolder dir;
    TestFolder::write(dir / "settings.json", R"({ "input": { "actions": { "throttle": ["NotAKey"] } } })");
    InputMapper input;
    DesktopSettings settings(dir / "settings.json", nullptr, &input);
    // The capture has to exist before load, which is where the bad key name is logged.
    LogCapture log;
    settings.load();
    EXPECT_EQ(log.count("input.actions.throttle[0]"), 1);
    input.handleEvent(keyEvent(SDL_SCANCODE_W, true));
    EXPECT_TRUE(held(input, Action::Throttle));
}

TEST(DesktopSettings, CapturedKeyRebindsAndMovesOffOtherActions) {
    TestFolder dir;
    InputMapper input;
    DesktopSettings settings(dir / "settings.json", nullptr, &input);
    settings.load();
    // From here the next key press is taken as the siren's new binding.
    settings.captureBinding(Action::Siren);
    EXPECT_EQ(settings.capturing(), Action::Siren);
    input.handleEvent(keyEvent(SDL_SCANCODE_W, true)); // W was throttle
    EXPECT_FALSE(settings.capturing());
    // The captured key replaces the siren's keyboard binding while its controller button stays.
    // Throttle loses W and keeps Up, so one key never drives both.
    EXPECT_EQ(settings.bindings(Action::Siren), (std::vector<std::string>{"W", "pad:y"}));
    EXPECT_EQ(settings.bindings(Action::Throttle), std::vector<std::string>{"Up"});
    // W is let go and pressed again, so what follows is a fresh press under the new bindings and
    // not the one used up by the capture.
    input.handleEvent(keyEvent(SDL_SCANCODE_W, false));
    input.handleEvent(keyEvent(SDL_SCANCODE_W, true));
    EXPECT_TRUE(held(input, Action::Siren));
    EXPECT_FALSE(held(input, Action::Throttle));

    // Escape cancels and changes nothing.
    settings.captureBinding(Action::Brake);
    input.handleEvent(keyEvent(SDL_SCANCODE_ESCAPE, true));
    EXPECT_FALSE(settings.capturing());
    EXPECT_EQ(settings.bindings(Action::Brake), defaultBindings(Action::Brake));

    // Saved and read back by a new program run.
    ASSERT_TRUE(settings.save());
    // A separate mapper and settings object share no memory with the first pair, so the siren's W
    // can only come from the file.
    InputMapper input2;
    DesktopSettings again(dir / "settings.json", nullptr, &input2);
    again.load();
    EXPECT_EQ(again.bindings(Action::Siren), (std::vector<std::string>{"W", "pad:y"}));
    settings.resetBindings();
    EXPECT_EQ(settings.bindings(Action::Throttle), defaultBindings(Action::Throttle));
}

TEST(DesktopSettings, VolumesAndFullscreenAreKeptInRangeAndReported) {
    TestFolder dir;
    DesktopSettings settings(dir / "settings.json", nullptr, nullptr);
    std::vector<bool> switched;
    settings.setFullscreenHandler([&](bool on) { switched.push_back(on); });
    settings.setVolume(VolumeChannel::Music, 2);
    settings.setVolume(VolumeChannel::Effects, -1);
    // NaN compares false with both ends of the range, so a plain clamp would let it through.
    settings.setVolume(VolumeChannel::Master, std::nanf(""));
    EXPECT_EQ(settings.volume(VolumeChannel::Music), 1);
    EXPECT_EQ(settings.volume(VolumeChannel::Effects), 0);
    EXPECT_EQ(settings.volume(VolumeChannel::Master), 1);
    settings.setFullscreen(true);
    // Asking for the state already set must not call the handler again, hence the single entry in
    // the list.
    settings.setFullscreen(true);
    EXPECT_EQ(switched, std::vector<bool>{true});
    // One unknown name refuses the whole list, and the action keeps the bindings it had.
    EXPECT_FALSE(settings.setBindings(Action::Pause, {"P", "Nonsense"}));
    EXPECT_EQ(settings.bindings(Action::Pause), defaultBindings(Action::Pause));
}

TEST(DesktopSettings, OnScreenControlsAndAccessibilitySurviveARestart) {
    TestFolder dir;
    AccessibilitySettings access;
    access.colourVision = ColourVision::Protanopia;
    access.textScale = 1.5f;
    access.reduceCameraMotion = true;
    access.siren = PressMode::Hold;
    {
        // The inner scope ends the first object before the second one reads the file.
        DesktopSettings settings(dir / "settings.json", nullptr, nullptr);
        settings.load();
        EXPECT_EQ(settings.onScreenControls(), OnScreenControls::Auto);
        // True here means that nothing went wrong, not that a file was written: with no change
        // there is still no file afterwards.
        EXPECT_TRUE(settings.saveIfChanged()) << "nothing to write";
        EXPECT_FALSE(std::filesystem::exists(dir / "settings.json"));
        settings.setOnScreenControls(OnScreenControls::Never);
        settings.setAccessibility(access);
        ASSERT_TRUE(settings.saveIfChanged());
    }
    DesktopSettings again(dir / "settings.json", nullptr, nullptr);
    again.load();
    EXPECT_EQ(again.onScreenControls(), OnScreenControls::Never);
    EXPECT_EQ(again.accessibility(), access);
    // Reading back would succeed with any spelling that both directions share, so the words in the
    // file are checked as well.
    EXPECT_NE(TestFolder::read(dir / "settings.json").find("\"onScreen\": \"never\""), std::string::npos);
    EXPECT_NE(TestFolder::read(dir / "settings.json").find("\"colourVision\": \"protanopia\""), std::string::npos);
}

} // namespace
} // namespace siren
