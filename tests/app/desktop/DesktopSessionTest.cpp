// The desktop session fed with SDL's own events, as a phone or a desktop sends them: fingers on
// the on-screen controls and panels, and the app's life (background, foreground, minimised,
// ended by the system). Runs the real gameplay scene in a small offscreen window. (The pause's ad
// moment on the way back is checked by tests/e2e/gameplay/background-pauses-run.script, which has
// the ad network.)
#include <gtest/gtest.h>

#include <SDL.h>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

#include "app/desktop/DesktopApp.h"
#include "app/desktop/DesktopSession.h"
#include "app/desktop/DesktopWindow.h"
#include "app/settings/Settings.h"
#include "app/ui/UiLayout.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "game/GameRuntime.h"
#include "game/ProcessState.h"
#include "game/gameplay/Countdown.h"
#include "game/gameplay/GamePlayManager.h"
#include "packages/vehicle/CarControls.h"
#include "packages/vehicle/PoliceSiren.h"
#include "tests/app/desktop/WindowTestKit.h"
#include "tests/engine/platform/EnvGuard.h"

namespace siren::test {
namespace {

struct DesktopSessionTest : ::testing::Test {
    HeadlessPlatform platform;
    RuntimeOptions ro;
    DesktopOptions options;
    DesktopWindow window;
    std::unique_ptr<GameRuntime> runtime;
    std::unique_ptr<DesktopSession> session;
    EnvGuard driver{{"SDL_VIDEODRIVER"}};

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        resetProcessState();
        smallWindowOptions("siren-session", ro, options);
        ro.firstScene = "GamePlay";
        ro.seed = 3;
        std::string error;
        ASSERT_TRUE(window.open(options.window, error)) << error;
        runtime = std::make_unique<GameRuntime>(platform, ro);
        ASSERT_TRUE(runtime->start(error)) << error;
        session = std::make_unique<DesktopSession>(options, window, *runtime);
        frames(3);
    }
    void TearDown() override {
        session.reset();
        if (runtime) runtime->quit();
        runtime.reset();
        window.close();
        std::filesystem::remove_all(ro.dataDir);
    }

    World& world() { return runtime->world(); }
    // n frames of the world: the window steps it in whole frames of 1/60 s of real time, so as many
    // display frames as that takes (at least n; just n while the world is held or in the background).
    void frames(int n) {
        const uint64_t want = world().frameCount() + uint64_t(n);
        for (int k = 0; k < n || (world().frameCount() < want && !session->held() && !runtime->quitRequested() && k < 1000 * n); ++k)
            session->frame();
    }
    GameObject* object(const char* path) {
        GameObject* o = world().find(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    void click(const char* path) {
        if (GameObject* o = object(path)) {
            EXPECT_TRUE(o->getComponent<Button>()->click()) << path;
        }
    }
    // Where a UI element's centre is, as a fraction of the window (what SDL's finger events carry),
    // laid out as the window lays it out (the player's sizes included).
    Vec2 at(const char* path) {
        const ScreenLayout screen =
            layoutScreen(world(), float(window.windowWidth()), float(window.windowHeight()), window.uiSizes());
        const Vec2 canvas = screen.transform.canvas;
        for (const UiElement& e : screen.elements)
            if (e.object == world().find(path))
                return {(e.rect.x + e.rect.w * 0.5f) / canvas.x, (e.rect.y + e.rect.h * 0.5f) / canvas.y};
        ADD_FAILURE() << path << " is not on the screen";
        return {0.5f, 0.5f};
    }
    void finger(Uint32 type, SDL_FingerID id, Vec2 where) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = where.x;
        e.tfinger.y = where.y;
        e.tfinger.pressure = 1;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    void push(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    void key(SDL_Keycode k) {
        for (Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)}) {
            SDL_Event e{};
            e.type = type;
            e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.sym = k;
            e.key.keysym.scancode = SDL_GetScancodeFromKey(k);
            ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        }
        frames(1);
    }
    void padButton(Uint8 b) {
        for (Uint32 type : {Uint32(SDL_CONTROLLERBUTTONDOWN), Uint32(SDL_CONTROLLERBUTTONUP)}) {
            SDL_Event e{};
            e.type = type;
            e.cbutton.button = b;
            e.cbutton.state = type == SDL_CONTROLLERBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        }
        frames(1);
    }
    bool focusedOn(const char* path) {
        Button* b = window.focusedButton();
        return b && &b->gameObject() == world().find(path);
    }
    // The keyboard's way to a button: Tab until it has the focus, then Enter.
    void pressByKeys(const char* path) {
        for (int k = 0; k < 60 && !focusedOn(path); ++k) key(SDLK_TAB);
        ASSERT_TRUE(focusedOn(path)) << "Tab never reaches " << path;
        key(SDLK_RETURN);
    }
    // The gamepad's: the d-pad toward the button, the nearer way first, then A.
    void pressByPad(const char* path) {
        for (int k = 0; k < 30 && !focusedOn(path); ++k) {
            Button* from = window.focusedButton();
            if (!from) {
                padButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN); // the first press takes the focus
                continue;
            }
            const Vec2 d = (at(path) - at(from->gameObject().path().c_str())) *
                           Vec2(float(window.windowWidth()), float(window.windowHeight()));
            padButton(std::fabs(d.y) > 1 ? (d.y > 0 ? SDL_CONTROLLER_BUTTON_DPAD_DOWN : SDL_CONTROLLER_BUTTON_DPAD_UP)
                                         : (d.x > 0 ? SDL_CONTROLLER_BUTTON_DPAD_RIGHT : SDL_CONTROLLER_BUTTON_DPAD_LEFT));
            ASSERT_NE(window.focusedButton(), from) << "the d-pad is stuck on " << from->gameObject().path();
        }
        ASSERT_TRUE(focusedOn(path)) << "the d-pad never reaches " << path;
        padButton(SDL_CONTROLLER_BUTTON_A);
    }
    void pressByFinger(const char* path) {
        finger(SDL_FINGERDOWN, 9, at(path));
        finger(SDL_FINGERUP, 9, at(path));
        frames(1);
    }
    void pushWindow(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        e.window.windowID = SDL_GetWindowID(window.sdlWindow());
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // Frames until `seconds` of game time have passed.
    void drive(float seconds) {
        const float until = world().time().time + seconds;
        for (int k = 0; k < 2000 && world().time().time < until; ++k) session->frame();
    }
    GameObject& player() { return *world().findWithTag("Player"); }
    void answerObjective() {
        click("Dialog/ObjectiveBox/ObjectiveOkBtn");
        frames(2);
    }
};

float sessionYawDegrees(const GameObject& o) {
    Vec3 f = o.rotation() * Vec3(0, 0, 1);
    return glm::degrees(std::atan2(f.x, f.z));
}

float yawChange(float a, float b) {
    float d = std::fmod(a - b + 540.0f, 360.0f) - 180.0f;
    return std::fabs(d);
}

// ---- touch ---------------------------------------------------------------------------------------

TEST_F(DesktopSessionTest, TwoFingersOnSteerLeftAndGasForTwoSecondsTurnAndSpeedTheCar) {
    answerObjective();
    const Vec3 start = player().position();
    const float yaw0 = sessionYawDegrees(player());
    finger(SDL_FINGERDOWN, 1, at("CarControls/SteerLeftBtn"));
    finger(SDL_FINGERDOWN, 2, at("CarControls/ThrottleBtn"));
    frames(1);
    auto* controls = world().find("CarControls")->getComponent<CarControls>();
    drive(2.0f);
    EXPECT_TRUE(controls->steerLeft);
    EXPECT_TRUE(controls->throttle);
    const Vec3 v = player().getComponent<Rigidbody>()->velocity();
    EXPECT_GT(std::hypot(v.x, v.z), 4.0f) << "the gas held for 2 s";
    EXPECT_GT(glm::distance(start, player().position()), 3.0f);
    EXPECT_GT(yawChange(sessionYawDegrees(player()), yaw0), 10.0f) << "steered the while";
    // The steering finger lifts: the gas finger still holds.
    finger(SDL_FINGERUP, 1, at("CarControls/SteerLeftBtn"));
    frames(2);
    EXPECT_FALSE(controls->steerLeft);
    EXPECT_TRUE(controls->throttle);
    // The gas finger slides off its button onto the open road: the gas lets go.
    finger(SDL_FINGERMOTION, 2, {0.5f, 0.45f});
    frames(2);
    EXPECT_FALSE(controls->throttle);
    EXPECT_FALSE(world().find("CarControls/ThrottleBtn")->getComponent<Button>()->pressed);
    finger(SDL_FINGERUP, 2, {0.5f, 0.45f});
    frames(1);
}

// The desktop's mouse works the on-screen controls as a finger does, beside a finger.
TEST_F(DesktopSessionTest, TheMouseHoldsAnOnScreenButtonAsAFingerDoes) {
    answerObjective();
    auto mouse = [&](Uint32 type, const char* path) {
        const Vec2 where = at(path);
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = 0; // a real mouse, not one SDL made up from a touch
        e.button.x = int(where.x * float(window.windowWidth()));
        e.button.y = int(where.y * float(window.windowHeight()));
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    };
    auto* controls = world().find("CarControls")->getComponent<CarControls>();
    mouse(SDL_MOUSEBUTTONDOWN, "CarControls/ThrottleBtn");
    finger(SDL_FINGERDOWN, 4, at("CarControls/SteerRightBtn"));
    frames(2);
    EXPECT_TRUE(controls->throttle);
    EXPECT_TRUE(controls->steerRight);
    mouse(SDL_MOUSEBUTTONUP, "CarControls/ThrottleBtn");
    frames(2);
    EXPECT_FALSE(controls->throttle);
    EXPECT_TRUE(controls->steerRight) << "the finger still holds";
    finger(SDL_FINGERUP, 4, at("CarControls/SteerRightBtn"));
    frames(1);
    EXPECT_FALSE(controls->steerRight);
}

TEST_F(DesktopSessionTest, ATapOnAButtonClicksItOnceAndOpensThePanelWhoseButtonsTapsWork) {
    answerObjective();
    auto* gpm = world().find("GamePlayManager")->getComponent<GamePlayManager>();
    PoliceSiren* siren = nullptr;
    for (PoliceSiren* s : world().findObjectsOfType<PoliceSiren>())
        if (s->gameObject().activeInHierarchy()) siren = s;
    ASSERT_NE(siren, nullptr);
    ASSERT_EQ(siren->mode(), SirenMode::Off);
    // Down and up before the next frame: one click, the siren on (two clicks would leave it off).
    finger(SDL_FINGERDOWN, 5, at("MainCanvas/SirenBtn"));
    finger(SDL_FINGERUP, 5, at("MainCanvas/SirenBtn"));
    frames(2);
    EXPECT_EQ(siren->mode(), SirenMode::On);
    // A tap over several frames on the pause button, then on the panel's resume button.
    finger(SDL_FINGERDOWN, 6, at("MainCanvas/PauseBtn"));
    frames(2);
    EXPECT_FALSE(object("Panels/PausePanel")->activeSelf()) << "a button acts on its release";
    finger(SDL_FINGERUP, 6, at("MainCanvas/PauseBtn"));
    frames(1);
    EXPECT_TRUE(object("Panels/PausePanel")->activeSelf());
    EXPECT_EQ(world().timeScale(), 0.0f);
    finger(SDL_FINGERDOWN, 7, at("Panels/PausePanel/ResumeBtn"));
    finger(SDL_FINGERUP, 7, at("Panels/PausePanel/ResumeBtn"));
    frames(1);
    EXPECT_FALSE(object("Panels/PausePanel")->activeSelf());
    EXPECT_EQ(world().timeScale(), 1.0f);
    EXPECT_EQ(gpm->runEnd(), GamePlayManager::RunEnd::None);
}

// A larger UI moves the buttons: a finger on one where it is drawn still presses it.
TEST_F(DesktopSessionTest, AtALargerUiScaleAFingerStillFindsTheButtonWhereItIsDrawn) {
    AccessibilitySettings a;
    a.uiScale = 1.5f;
    session->settings().setAccessibility(a);
    answerObjective(); // a frame: the window takes the sizes
    // The countdown over (its digits stand in the middle of the screen while it runs).
    Countdown* countdown = world().findObjectOfType<Countdown>();
    ASSERT_NE(countdown, nullptr);
    countdown->cancelAllInvokes();
    for (GameObject* digit : {countdown->three.get(), countdown->two.get(), countdown->one.get()})
        if (digit) digit->setActive(false);
    countdown->startGame();
    frames(1);
    const ScreenLayout grown = layoutScreen(world(), 320, 180, window.uiSizes());
    ASSERT_GT(grown.uiScale, 1.05f) << "the HUD has room to grow in a 16:9 window";
    const Vec2 pause = at("MainCanvas/PauseBtn");
    const Vec2 atOneHundred = [&] {
        for (const UiElement& e : layoutUi(world()))
            if (e.object == world().find("MainCanvas/PauseBtn")) return Vec2((e.rect.x + e.rect.w * 0.5f) / 1280, (e.rect.y + e.rect.h * 0.5f) / 720);
        return Vec2(0);
    }();
    EXPECT_GT(glm::distance(pause, atOneHundred), 0.01f) << "the button moved";
    finger(SDL_FINGERDOWN, 3, pause);
    finger(SDL_FINGERUP, 3, pause);
    frames(1);
    EXPECT_TRUE(object("Panels/PausePanel")->activeSelf());
}

// display.safeInset keeps the screen's sides clear (a cut-out); a desktop keeps none by default.
TEST_F(DesktopSessionTest, TheSafeInsetOfTheSettingsFileMovesTheHudOffTheSides) {
    answerObjective();
    EXPECT_EQ(window.uiSizes().safeInsetPixels, 0.0f);
    const float before = at("MainCanvas/PauseBtn").x;
    session.reset();
    const std::filesystem::path file = settingsFilePath(options.configDir);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << R"({"display":{"safeInset":64}})";
    session = std::make_unique<DesktopSession>(options, window, *runtime);
    frames(1);
    EXPECT_EQ(window.uiSizes().safeInsetPixels, 64.0f);
    EXPECT_GT(at("MainCanvas/PauseBtn").x, before + 0.03f) << "64 of the window's 320 pixels";
}

// ---- the settings by every device ----------------------------------------------------------------

struct DesktopSessionDevice : DesktopSessionTest, ::testing::WithParamInterface<const char*> {
    void press(const char* path) {
        const std::string device = GetParam();
        if (device == "keys") pressByKeys(path);
        else if (device == "pad") pressByPad(path);
        else pressByFinger(path);
    }
};

// Mid-run, from the pause panel: the accessibility settings changed with one device alone, and
// in the settings file for the next start once the panel closes.
TEST_P(DesktopSessionDevice, ChangesTheSettingsAndTheyAreKeptForTheNextStart) {
    answerObjective();
    click("MainCanvas/PauseBtn");
    frames(1);
    click("Panels/PausePanel/PauseSettingsBtn");
    frames(1);
    ASSERT_TRUE(object("SettingsPanel")->activeInHierarchy());
    for (const char* path : {"SettingsPanel/Window/AccessTab", "SettingsPanel/Window/AccessPage/ColourVisionButton",
                             "SettingsPanel/Window/AccessPage/TextSizeButton", "SettingsPanel/Window/ControlsTab",
                             "SettingsPanel/Window/ControlsPage/HandbrakeModeButton", "SettingsPanel/Window/CloseButton"}) {
        SCOPED_TRACE(path);
        press(path);
        if (HasFatalFailure()) return;
    }
    EXPECT_FALSE(object("SettingsPanel")->activeInHierarchy()) << "closed";
    const AccessibilitySettings now = session->settings().accessibility();
    EXPECT_EQ(now.colourVision, ColourVision::Deuteranopia);
    EXPECT_EQ(now.textScale, 1.25f);
    EXPECT_EQ(now.handbrake, PressMode::Toggle);
    EXPECT_EQ(window.uiSizes().textScale, 1.25f) << "the window draws the new size";
    const AccessibilitySettings kept = readSettings(settingsFilePath(options.configDir)).settings.accessibility;
    EXPECT_EQ(kept, now);
}

INSTANTIATE_TEST_SUITE_P(Devices, DesktopSessionDevice, ::testing::Values("keys", "pad", "finger"));

// ---- the app's life ------------------------------------------------------------------------------

TEST_F(DesktopSessionTest, TheBackgroundPausesTheRunStopsTheSoundAndSavesAndComingBackShowsThePause) {
    answerObjective();
    frames(5);
    runtime->prefs().setInt("lifecycleProbe", 41); // changed, not saved yet
    session->settings().setVolume(VolumeChannel::Music, 0.25f);
    push(SDL_APP_WILLENTERBACKGROUND);
    frames(1);
    EXPECT_TRUE(session->inBackground());
    EXPECT_TRUE(object("Panels/PausePanel")->activeSelf()) << "paused as the pause button pauses";
    EXPECT_EQ(world().timeScale(), 0.0f);
    EXPECT_TRUE(session->mixer().suspended()) << "no sound in the background";
    PreferenceStore onDisk(ro.dataDir / "prefs.json");
    onDisk.load();
    EXPECT_EQ(onDisk.getInt("lifecycleProbe"), 41) << "the preferences were saved on the way out";
    EXPECT_FLOAT_EQ(readSettings(settingsFilePath(options.configDir)).settings.audio.music, 0.25f);
    // Phones send both; and no frame of the game runs meanwhile.
    push(SDL_APP_DIDENTERBACKGROUND);
    const uint64_t frameCount = world().frameCount();
    frames(5);
    EXPECT_EQ(world().frameCount(), frameCount);

    push(SDL_APP_DIDENTERFOREGROUND);
    frames(1);
    EXPECT_FALSE(session->inBackground());
    EXPECT_TRUE(object("Panels/PausePanel")->activeSelf()) << "back to the pause panel";
    EXPECT_FALSE(session->mixer().suspended()) << "the music plays on";
    EXPECT_GT(world().frameCount(), frameCount);
}

TEST_F(DesktopSessionTest, AMinimisedWindowIsTheBackgroundAndRestoringItTheForeground) {
    answerObjective();
    pushWindow(SDL_WINDOWEVENT_MINIMIZED);
    frames(1);
    EXPECT_TRUE(session->inBackground());
    EXPECT_TRUE(object("Panels/PausePanel")->activeSelf());
    pushWindow(SDL_WINDOWEVENT_RESTORED);
    frames(1);
    EXPECT_FALSE(session->inBackground());
    EXPECT_TRUE(object("Panels/PausePanel")->activeSelf());
    EXPECT_FALSE(session->mixer().suspended());
    // Focus alone only holds the game: no pause panel, no background.
    click("Panels/PausePanel/ResumeBtn");
    pushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    frames(1);
    EXPECT_TRUE(session->held());
    EXPECT_FALSE(session->inBackground());
    EXPECT_FALSE(object("Panels/PausePanel")->activeSelf());
    pushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
    frames(1);
    EXPECT_FALSE(session->held());
}

struct DesktopSessionEnd : DesktopSessionTest, ::testing::WithParamInterface<Uint32> {};

TEST_P(DesktopSessionEnd, EndedBySystemOrLowOnMemoryTheGameSavesAndQuits) {
    runtime->prefs().setInt("lifecycleProbe", 7);
    session->settings().setVolume(VolumeChannel::Effects, 0.5f);
    push(GetParam());
    frames(1);
    EXPECT_TRUE(runtime->quitRequested());
    PreferenceStore onDisk(ro.dataDir / "prefs.json");
    onDisk.load();
    EXPECT_EQ(onDisk.getInt("lifecycleProbe"), 7);
    EXPECT_FLOAT_EQ(readSettings(settingsFilePath(options.configDir)).settings.audio.effects, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Events, DesktopSessionEnd,
                         ::testing::Values(Uint32(SDL_APP_TERMINATING), Uint32(SDL_APP_LOWMEMORY)));

} // namespace
} // namespace siren::test
