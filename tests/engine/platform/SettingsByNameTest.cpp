// Settings by their names, as scripts and replays set them: every value a name takes, the errors
// that name what was expected, and the names of a whole set of settings carrying it to another.
#include <gtest/gtest.h>

#include "engine/platform/SettingsService.h"

namespace siren::test {
namespace {

TEST(SettingsByName, EachNameTakesItsValuesAndRefusesOthersSayingWhatItExpects) {
    const struct {
        const char* key;
        const char* value;
        const char* error; // empty: taken
    } cases[] = {
        {"colourVision", "tritanopia", ""},
        {"colourVision", "red", "expected off, deuteranopia, protanopia or tritanopia"},
        {"textSize", "1.25", ""},
        {"textSize", "1.3", "expected 1, 1.25 or 1.5"},
        {"textSize", "", "expected 1, 1.25 or 1.5"},
        {"uiScale", "1.5x", "expected 1, 1.25 or 1.5"},
        {"reduceFlashing", "on", ""},
        {"captions", "yes", "expected on or off"},
        {"siren", "hold", ""},
        {"handbrake", "pull", "expected hold or toggle"},
        {"onScreen", "always", ""},
        {"onScreen", "sometimes", "expected auto, always or never"},
        {"brightness", "1", "unknown setting 'brightness'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.value);
        MemorySettings settings;
        const AccessibilitySettings before = settings.accessibility();
        std::string error;
        const bool taken = setSettingByName(settings, c.key, c.value, error);
        EXPECT_EQ(taken, *c.error == 0) << error;
        if (*c.error) {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            EXPECT_TRUE(settings.accessibility() == before) << "nothing changed";
        }
    }
}

TEST(SettingsByName, TheNamesOfOnesSettingsMakeAnothersTheSame) {
    MemorySettings mine;
    AccessibilitySettings a;
    a.colourVision = ColourVision::Protanopia;
    a.textScale = 1.25f;
    a.uiScale = 1.5f;
    a.reduceFlashing = a.reduceCameraMotion = a.captions = true;
    a.siren = PressMode::Hold;
    a.handbrake = PressMode::Toggle;
    mine.setAccessibility(a);
    mine.setOnScreenControls(OnScreenControls::Never);

    // Both ways: every setting changed onto the defaults, and the defaults onto every change.
    const MemorySettings defaults;
    for (const bool fromChanged : {true, false}) {
        SCOPED_TRACE(fromChanged ? "changed onto defaults" : "defaults onto changed");
        const MemorySettings& source = fromChanged ? mine : defaults;
        MemorySettings copy = fromChanged ? defaults : mine;
        for (auto& [key, value] : settingsByName(source)) {
            std::string error;
            EXPECT_TRUE(setSettingByName(copy, key, value, error)) << key << " " << value << ": " << error;
        }
        EXPECT_TRUE(copy.accessibility() == source.accessibility());
        EXPECT_EQ(copy.onScreenControls(), source.onScreenControls());
    }
}

} // namespace
} // namespace siren::test
