/*
 * Checks the police siren's lamps, sound and captions, and the on-screen driving buttons, on a
 * real car in a running world. The siren tests set a mode, let frames pass and then read the
 * material slots, part overrides, audio source and captions that show the result. The control
 * tests press buttons or keys, let frames pass and read the input that reached the car's
 * controller. Player settings come from an in-memory store added to the world, and tests change
 * them midway to see the running car follow. Most effects appear in the next frames, so a check
 * usually needs frames run before it.
 */
#include <gtest/gtest.h>

#include "engine/audio/Captions.h"
#include "engine/core/Log.h"
#include "engine/platform/SettingsService.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/render/ModelAsset.h"
#include "engine/ui/VisionPalette.h"
#include "packages/vehicle/CarControls.h"
#include "packages/vehicle/PoliceSiren.h"
#include "tests/packages/vehicle/VehicleFixture.h"

namespace siren {
namespace {

// A police car with two sets of lamps under one siren: its own model's parts and an added bar of
// shapes. Both can then be compared in the same frame.
class SirenTest : public VehicleFixture {
protected:
    GameObject* car = nullptr;
    PoliceSiren* siren = nullptr;
    AudioSource* sound = nullptr;
    MeshRenderer* bar = nullptr;   // a bar of simple shapes: its lamps are material slots
    MeshRenderer* model = nullptr; // the car's model file: its lamps are parts
    void SetUp() override {
        VehicleFixture::SetUp();
        car = spawn("PoliceCar");
        siren = car->getComponentInChildren<PoliceSiren>();
        ASSERT_NE(siren, nullptr);
        sound = siren->gameObject().getComponent<AudioSource>();
        GameObject* shapes = world.createObject("LightBar", &siren->gameObject());
        bar = shapes->addComponent<MeshRenderer>();
        bar->model = "light_bar";
        // Slot 0 is the housing; the siren swaps slots 1 (red) and 2 (blue), which are chrome
        // while dark.
        bar->materials = {"police_black", "chrome", "chrome"};
        model = car->child("Body")->getComponent<MeshRenderer>();
        // A part without an override reads as brightness 1, which counts as lit. A wrong part name
        // would therefore look like a lamp that is on, so the name is checked first.
        ASSERT_TRUE(model->hasPart("LightBar_Red_3"));
        // Lets the siren run once with the bar in place, so each test starts from its resting
        // state.
        frames(1);
    }
    // A part's emissive intensity as the renderer gets it (1: as the model has it).
    float emissive(const std::string& part) const {
        for (const PartOverride& o : model->partOverrides())
            if (o.part == part) return o.emissiveIntensity;
        return 1;
    }
    // One segment of the three above half brightness is enough, so a pattern that does not light
    // them all together still counts as lit. A dark lamp needs an override on every segment.
    bool lit(const char* group) const {
        for (int k = 1; k <= 3; ++k)
            if (emissive(std::string("LightBar_") + group + "_" + std::to_string(k)) > 0.5f) return true;
        return false;
    }
};

TEST_F(SirenTest, OnFlashesRedAndBlueAndLoopsTheSiren) {
    // A copy, not a reference, so it still holds the unlit materials after the siren has changed
    // them.
    const auto dark = bar->materials;
    EXPECT_EQ(siren->mode(), SirenMode::Off);
    EXPECT_FALSE(sound->isPlaying());
    siren->switchOn();
    // Checked before any frame has run: switching on starts the sound at once.
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_TRUE(sound->loop);
    EXPECT_EQ(siren->segments, 3) << "the model's segments";
    int red = 0, blue = 0, modelRed = 0, modelBlue = 0;
    seconds(2, [&] {
        // Counts only frames in which this lamp is lit alone. Frames with both or neither add to
        // no counter, so the sum of 120 (2 s at 60 frames) proves that there were none.
        if (bar->materials[1] == "siren_red" && bar->materials[2] != "siren_blue") ++red;
        if (bar->materials[2] == "siren_blue" && bar->materials[1] != "siren_red") ++blue;
        modelRed += lit("Red") && !lit("Blue");
        modelBlue += lit("Blue") && !lit("Red");
    });
    EXPECT_GT(red, 30);
    EXPECT_GT(blue, 30);
    EXPECT_EQ(red + blue, 120) << "one lamp at a time";
    EXPECT_EQ(modelRed, red) << "the model's lamps with the shapes'";
    EXPECT_EQ(modelBlue, blue);
    EXPECT_TRUE(sound->isPlaying()) << "still sounding after the clip's length";
    siren->switchOff();
    frames(2);
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_EQ(bar->materials, dark);
    EXPECT_FALSE(lit("Red") || lit("Blue")) << "dark when off";
}

// The gameplay's siren button: On and Off swap, any other mode is left alone.
TEST_F(SirenTest, ToggleSwapsOnAndOffOnly) {
    struct Row {
        SirenMode before, after;
    };
    for (Row r : {Row{SirenMode::Off, SirenMode::On}, Row{SirenMode::On, SirenMode::Off},
                  Row{SirenMode::Wail, SirenMode::Wail}, Row{SirenMode::Yelp, SirenMode::Yelp}}) {
        siren->setMode(r.before);
        siren->toggle();
        EXPECT_EQ(siren->mode(), r.after) << int(r.before);
        frames(1);
        EXPECT_EQ(sound->isPlaying(), r.after != SirenMode::Off) << int(r.before);
    }
}

TEST_F(SirenTest, ModeWrittenAsAFieldTakesEffectAndBadModesSwitchOff) {
    const TypeInfo& ti = siren->type();
    // Writes the field through its type information instead of calling setMode, as loaded data
    // might. The siren has to notice the new value by itself in its next frame.
    ti.field("mode")->set(*siren, Value::ofInt(2));
    frames(1);
    EXPECT_EQ(siren->mode(), SirenMode::Wail);
    EXPECT_TRUE(sound->isPlaying());
    // Must exist before the bad value is written, or the message about mode 9 would not be caught.
    LogCapture log;
    ti.field("mode")->set(*siren, Value::ofInt(9));
    frames(1);
    EXPECT_EQ(siren->mode(), SirenMode::Off);
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_TRUE(log.contains("mode 9"));
}

// The mode is not set again after the car returns, so the siren must restart its sound from the
// mode it kept.
TEST_F(SirenTest, ASirenHiddenAndShownAgainSoundsAgain) {
    siren->switchOn();
    car->setActive(false);
    frames(1);
    EXPECT_FALSE(sound->isPlaying());
    car->setActive(true);
    frames(1);
    EXPECT_TRUE(sound->isPlaying());
}

// On the car, frame by frame: in every mode the red lamps come on no more often in any second than
// the player's limit (three, or one with reduce flashing, whose lamps also never go dark), yelp
// the quickest; the segments' brightness is there for whoever draws the lamps.
TEST_F(SirenTest, EveryModeKeepsTheLampsToThePlayersFlashLimit) {
    MemorySettings settings;
    world.addSystem<SettingsAccess>(&settings);
    for (bool reduce : {false, true}) {
        AccessibilitySettings a;
        a.reduceFlashing = reduce;
        settings.setAccessibility(a);
        const int limit = reduce ? 1 : 3;
        int quickest = 0;
        for (SirenMode m : {SirenMode::On, SirenMode::Wail, SirenMode::Yelp}) {
            SCOPED_TRACE(::testing::Message() << "mode " << int(m) << (reduce ? ", reduce flashing" : ""));
            siren->setMode(m);
            std::vector<int> onsets;
            // Starting from the lamp lit now keeps a red lamp that is already on from counting as
            // a new onset.
            int previous = siren->litLamp(), frame = 0;
            float darkest = 1;
            seconds(5, [&] {
                // Lamp 0 is red; only the frame in which it takes over is recorded, not the frames
                // it stays lit.
                if (siren->litLamp() == 0 && previous != 0) onsets.push_back(frame);
                previous = siren->litLamp();
                darkest = std::min(darkest, emissive("LightBar_Red_1"));
                ++frame;
            });
            // Compares each onset with the one `limit` places later, which must be at least 60
            // frames on. With a limit of three, onsets at 0, 20 and 40 allow the fourth at 60 but
            // not at 59. Adding on the left avoids unsigned wrap-around when there are fewer
            // onsets than the limit.
            for (size_t i = 0; i + size_t(limit) < onsets.size(); ++i)
                EXPECT_GE(onsets[i + size_t(limit)] - onsets[i], 60) << "more than " << limit << " within a second";
            quickest = std::max(quickest, int(onsets.size()));
            // Without a minimum, a lamp that hardly flashes would pass the loop above with nothing
            // to compare.
            EXPECT_GE(onsets.size(), reduce ? 3u : 4u) << "it flashes";
            EXPECT_EQ(siren->lights().red.size(), 3u);
            EXPECT_EQ(siren->lights().blue.size(), 3u);
            if (reduce) {
                EXPECT_GE(darkest, LightBarPattern::kCalmFloor - 1e-4f) << "a calm lamp never goes dark";
            } else {
                EXPECT_EQ(darkest, 0);
            }
        }
        if (!reduce) {
            // The limit of three a second allows at most 15 onsets in the 5 s, so the quickest
            // mode has to come close to it.
            EXPECT_GE(quickest, 13) << "a yelp flashes quickly";
        }
    }
    siren->switchOff();
    frames(1);
    EXPECT_EQ(siren->lights().redGroup + siren->lights().blueGroup, 0);
}

// A player who sees colours differently gets the palette's two lamp colours on the model's bar,
// and the model's own red and blue back when that is turned off.
TEST_F(SirenTest, TheModelsLampsTakeThePlayersColourVision) {
    MemorySettings settings;
    world.addSystem<SettingsAccess>(&settings);
    // The colour put on a part, or -1 in all channels if it has not been recoloured. Equal
    // channels make the check for the model's own red fail instead of passing by chance.
    auto colourOf = [&](const char* part) {
        for (const PartOverride& o : model->partOverrides())
            if (o.part == part && o.recolored) return o.emissiveColor;
        return Vec3(-1);
    };
    siren->switchOn();
    frames(1);
    const Vec3 red = colourOf("LightBar_Red_2"), blue = colourOf("LightBar_Blue_2");
    ASSERT_GT(red.r, red.b) << "the model's own red";
    ASSERT_GT(blue.b, blue.r);
    AccessibilitySettings a;
    a.colourVision = ColourVision::Deuteranopia;
    settings.setAccessibility(a);
    frames(1);
    const VisionPalette& p = visionPalette(ColourVision::Deuteranopia);
    const Vec3 shown = colourOf("LightBar_Red_2");
    // Compares the ratio of red to blue, so a common brightness factor cancels out. The palette
    // colour is converted to linear first, and the small floor avoids dividing by zero.
    EXPECT_NEAR(shown.r / std::max(shown.b, 1e-3f), srgbToLinear(p.lampA.r) / std::max(srgbToLinear(p.lampA.b), 1e-3f), 0.05f);
    EXPECT_NE(shown, red);
    // Default settings turn the colour vision choice off again; the exact colours from before must
    // return, not just similar ones.
    settings.setAccessibility(AccessibilitySettings{});
    frames(1);
    EXPECT_EQ(colourOf("LightBar_Red_2"), red);
    EXPECT_EQ(colourOf("LightBar_Blue_2"), blue);
}

TEST_F(SirenTest, ModeChangesAreCaptionedForAPlayerWithCaptionsOn) {
    MemorySettings settings;
    world.addSystem<SettingsAccess>(&settings);
    auto* captions = world.addSystem<Captions>();
    auto now = [&] { return world.time().realtime; };
    siren->switchOn();
    EXPECT_TRUE(captions->current(now()).empty()) << "captions are off";
    AccessibilitySettings a;
    a.captions = true;
    settings.setAccessibility(a);
    siren->setMode(SirenMode::Wail);
    EXPECT_EQ(captions->current(now()), std::vector<std::string>{"[Siren: wail]"});
    siren->switchOff();
    // No time has passed since the wail caption, so it is still showing and the newer one follows
    // it.
    EXPECT_EQ(captions->current(now()), (std::vector<std::string>{"[Siren: wail]", "[Siren off]"}));
    seconds(3);
    EXPECT_TRUE(captions->current(now()).empty()) << "gone after a while";
    // Hiding and showing restarts the sound, as tested above, but the mode stays the same, so no
    // caption may appear.
    car->setActive(false);
    car->setActive(true);
    frames(1);
    EXPECT_TRUE(captions->current(now()).empty()) << "coming back into view is no change";
}

// A panel with one button for each control. The buttons are plain objects whose pressed flag the
// tests set by hand.
class ControlsTest : public VehicleFixture {
protected:
    GameObject* panel = nullptr;
    CarControls* controls = nullptr;
    Button* buttons[5] = {};
    void SetUp() override {
        VehicleFixture::SetUp();
        panel = world.createObject("CarControls");
        controls = panel->addComponent<CarControls>();
        // The order here gives the indices used in the tests: 0 left, 1 right, 2 throttle, 3
        // brake, 4 handbrake.
        Ref<GameObject>* refs[] = {&controls->steerLeftButton, &controls->steerRightButton, &controls->throttleButton,
                                   &controls->brakeButton, &controls->handbrakeButton};
        for (int i = 0; i < 5; ++i) {
            GameObject* b = world.createObject("Btn" + std::to_string(i), panel);
            buttons[i] = b->addComponent<Button>();
            *refs[i] = b;
        }
    }
};

TEST_F(ControlsTest, HeldButtonsDriveThePlayersCar) {
    GameObject* obj = spawn("PoliceCar", Vec3(0, 0.2f, 0), Quat(1, 0, 0, 0), true);
    auto* car = obj->getComponent<VehicleController>();
    settle();
    buttons[2]->pressed = true; // throttle
    buttons[1]->pressed = true; // right
    // Steering moves towards its target at a limited speed; half a second is enough to reach full
    // lock.
    seconds(0.5f);
    EXPECT_TRUE(controls->throttle);
    EXPECT_TRUE(controls->steerRight);
    EXPECT_FALSE(controls->steerLeft);
    EXPECT_EQ(car->input().throttle, 1.0f);
    EXPECT_EQ(car->input().steer, 1.0f);
    seconds(2);
    EXPECT_GT(car->forwardSpeed(), 3.0f);
    // The car starts out facing +Z, so a forward direction leaning to +X shows that it really
    // turned right.
    EXPECT_GT(obj->forward().x, 0.1f);

    // A hidden button holds nothing down, even if it was pressed when it went away.
    buttons[2]->gameObject().setActive(false);
    // The button's pressed flag is still true here; only its hidden state can let go of the
    // throttle.
    frames(2);
    EXPECT_FALSE(controls->throttle);
    EXPECT_EQ(car->input().throttle, 0.0f);
    // Hiding the whole panel lets go of everything.
    panel->setActive(false);
    seconds(0.5f); // the wheel comes back to the centre at the steering speed
    EXPECT_EQ(car->input().steer, 0.0f);
}

TEST_F(ControlsTest, KeyboardAxesAndButtonsAddUp) {
    GameObject* obj = spawn("PoliceCar", Vec3(0, 0.2f, 0), Quat(1, 0, 0, 0), true);
    auto* car = obj->getComponent<VehicleController>();
    // A half-pressed axis must reach the car as 0.5, not rounded up to a full press as a button
    // would be.
    input.axes[size_t(Axis::Brake)] = 0.5f;
    buttons[0]->pressed = true;                    // left button
    input.down[size_t(Action::SteerLeft)] = true;  // and the left key: still full lock, not more
    seconds(0.5f);
    EXPECT_EQ(car->input().brake, 0.5f);
    EXPECT_EQ(car->input().steer, -1.0f);
}

TEST_F(ControlsTest, AToggledHandbrakeGoesOnAtOnePressAndOffAtTheNext) {
    MemorySettings settings;
    world.addSystem<SettingsAccess>(&settings);
    GameObject* obj = spawn("PoliceCar", Vec3(0, 0.2f, 0), Quat(1, 0, 0, 0), true);
    auto* car = obj->getComponent<VehicleController>();
    Button* hand = buttons[4];
    // Two frames after each change let the controls see the button both go down and come up as
    // separate events.
    auto press = [&](bool down) {
        hand->pressed = down;
        frames(2);
    };
    press(true);
    EXPECT_EQ(car->input().handbrake, 1.0f);
    press(false);
    EXPECT_EQ(car->input().handbrake, 0.0f) << "held: off when let go";
    AccessibilitySettings a;
    a.handbrake = PressMode::Toggle;
    // Switched while the button is up and the handbrake off, so the next press is the first one to
    // be toggled.
    settings.setAccessibility(a);
    press(true);
    // Only going down flips the switch; letting go must leave the handbrake as it is.
    press(false);
    EXPECT_EQ(car->input().handbrake, 1.0f) << "toggled: stays on";
    input.down[size_t(Action::Handbrake)] = true; // the key works the same switch
    frames(2);
    input.down[size_t(Action::Handbrake)] = false;
    // Checked after the key is up again, so the handbrake is off because it was toggled and did
    // not come back on with the release.
    frames(2);
    EXPECT_EQ(car->input().handbrake, 0.0f) << "the next press lets it off";
}

} // namespace
} // namespace siren
