#include <gtest/gtest.h>

#include "engine/audio/Captions.h"
#include "engine/core/Log.h"
#include "engine/platform/SettingsService.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "packages/vehicle/CarControls.h"
#include "packages/vehicle/PoliceSiren.h"
#include "tests/packages/vehicle/VehicleFixture.h"

namespace siren {
namespace {

class SirenTest : public VehicleFixture {
protected:
    GameObject* car = nullptr;
    PoliceSiren* siren = nullptr;
    AudioSource* sound = nullptr;
    MeshRenderer* bar = nullptr;
    void SetUp() override {
        VehicleFixture::SetUp();
        car = spawn("PoliceCar");
        siren = car->getComponentInChildren<PoliceSiren>();
        ASSERT_NE(siren, nullptr);
        sound = siren->gameObject().getComponent<AudioSource>();
        bar = siren->gameObject().child("LightBar")->getComponent<MeshRenderer>();
        frames(1);
    }
};

TEST_F(SirenTest, OnFlashesRedAndBlueAndLoopsTheSiren) {
    const auto dark = bar->materials;
    EXPECT_EQ(siren->mode(), SirenMode::Off);
    EXPECT_FALSE(sound->isPlaying());
    siren->switchOn();
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_TRUE(sound->loop);
    int red = 0, blue = 0;
    seconds(2, [&] {
        if (bar->materials[1] == "siren_red" && bar->materials[2] != "siren_blue") ++red;
        if (bar->materials[2] == "siren_blue" && bar->materials[1] != "siren_red") ++blue;
    });
    EXPECT_GT(red, 30);
    EXPECT_GT(blue, 30);
    EXPECT_EQ(red + blue, 120) << "one lamp at a time";
    EXPECT_TRUE(sound->isPlaying()) << "still sounding after the clip's length";
    siren->switchOff();
    frames(2);
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_EQ(bar->materials, dark);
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
    ti.field("mode")->set(*siren, Value::ofInt(2));
    frames(1);
    EXPECT_EQ(siren->mode(), SirenMode::Wail);
    EXPECT_TRUE(sound->isPlaying());
    LogCapture log;
    ti.field("mode")->set(*siren, Value::ofInt(9));
    frames(1);
    EXPECT_EQ(siren->mode(), SirenMode::Off);
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_TRUE(log.contains("mode 9"));
}

TEST_F(SirenTest, ASirenHiddenAndShownAgainSoundsAgain) {
    siren->switchOn();
    car->setActive(false);
    frames(1);
    EXPECT_FALSE(sound->isPlaying());
    car->setActive(true);
    frames(1);
    EXPECT_TRUE(sound->isPlaying());
}

TEST_F(SirenTest, ReduceFlashingKeepsEachLampToOneFlashASecondInEveryMode) {
    MemorySettings settings;
    world.addSystem<SettingsAccess>(&settings);
    auto flashesIn4s = [&](SirenMode m) {
        siren->setMode(m);
        int lit = 0;
        int previous = siren->litLamp();
        seconds(4, [&] {
            if (siren->litLamp() == 0 && previous != 0) ++lit;
            previous = siren->litLamp();
        });
        return lit;
    };
    EXPECT_GE(flashesIn4s(SirenMode::Yelp), 12) << "a yelp flashes fast for most players";
    AccessibilitySettings calm;
    calm.reduceFlashing = true;
    settings.setAccessibility(calm);
    for (SirenMode m : {SirenMode::On, SirenMode::Wail, SirenMode::Yelp}) {
        const int lit = flashesIn4s(m);
        EXPECT_LE(lit, 5) << int(m); // 4 s at one a second, counting the one it starts with
        EXPECT_GE(lit, 3) << int(m) << ": it still flashes, calmly";
    }
    EXPECT_GE(siren->lampInterval(), 0.5f);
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
    EXPECT_EQ(captions->current(now()), (std::vector<std::string>{"[Siren: wail]", "[Siren off]"}));
    seconds(3);
    EXPECT_TRUE(captions->current(now()).empty()) << "gone after a while";
    car->setActive(false);
    car->setActive(true);
    frames(1);
    EXPECT_TRUE(captions->current(now()).empty()) << "coming back into view is no change";
}

class ControlsTest : public VehicleFixture {
protected:
    GameObject* panel = nullptr;
    CarControls* controls = nullptr;
    Button* buttons[5] = {};
    void SetUp() override {
        VehicleFixture::SetUp();
        panel = world.createObject("CarControls");
        controls = panel->addComponent<CarControls>();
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
    seconds(0.5f);
    EXPECT_TRUE(controls->throttle);
    EXPECT_TRUE(controls->steerRight);
    EXPECT_FALSE(controls->steerLeft);
    EXPECT_EQ(car->input().throttle, 1.0f);
    EXPECT_EQ(car->input().steer, 1.0f);
    seconds(2);
    EXPECT_GT(car->forwardSpeed(), 3.0f);
    EXPECT_GT(obj->forward().x, 0.1f);

    // A hidden button holds nothing down, even if it was pressed when it went away.
    buttons[2]->gameObject().setActive(false);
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
    settings.setAccessibility(a);
    press(true);
    press(false);
    EXPECT_EQ(car->input().handbrake, 1.0f) << "toggled: stays on";
    input.down[size_t(Action::Handbrake)] = true; // the key works the same switch
    frames(2);
    input.down[size_t(Action::Handbrake)] = false;
    frames(2);
    EXPECT_EQ(car->input().handbrake, 0.0f) << "the next press lets it off";
}

} // namespace
} // namespace siren
