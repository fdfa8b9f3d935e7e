/*
 * Feeds SDL events to an InputMapper and checks the InputState snapshots it gives back, for keys,
 * controllers, mouse and fingers. Hand-built events go straight into handleEvent, with no window
 * or device behind them; the hot-plug test instead moves a virtual joystick and takes its events
 * from SDL's own queue. Reading affects the outcome: a key pressed and released before a state()
 * call still shows as down in it, so a test that wants a release to show at once reads the state
 * between the two events.
 */
#include "app/input/InputMapper.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/engine/prefs/TestFolder.h"

namespace siren {
namespace {

// Fills in the scancode but leaves the key symbol zero, so the tests hold only while the mapper
// goes by the key's physical place and not by the keyboard layout.
SDL_Event key(SDL_Scancode sc, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = sc;
    e.key.repeat = repeat;
    return e;
}
// `pad` is SDL's joystick instance id. No controller with that id is opened or announced here, so
// the mapper has to accept buttons from a pad it was never told about.
SDL_Event padButton(int pad, SDL_GameControllerButton b, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = pad;
    e.cbutton.button = uint8_t(b);
    return e;
}
// `value` must lie in SDL's axis range, -32768 to 32767: the cast would wrap 32768 round to the
// opposite end. Triggers use just the half from 0 up.
SDL_Event padAxis(int pad, SDL_GameControllerAxis a, int value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = pad;
    e.caxis.axis = uint8_t(a);
    e.caxis.value = int16_t(value);
    return e;
}

// Works on a snapshot, so down(m.state(), a) also counts as a read of the mapper and uses up a
// waiting tap.
bool down(const InputState& s, Action a) { return s.down[size_t(a)]; }
float axis(const InputState& s, Axis a) { return s.axes[size_t(a)]; }

TEST(InputMapper, DefaultKeysDriveTheirActions) {
    const struct {
        SDL_Scancode key;
        Action action;
    } cases[] = {
        {SDL_SCANCODE_W, Action::Throttle},      {SDL_SCANCODE_UP, Action::Throttle},
        {SDL_SCANCODE_S, Action::Brake},         {SDL_SCANCODE_DOWN, Action::Brake},
        {SDL_SCANCODE_A, Action::SteerLeft},     {SDL_SCANCODE_LEFT, Action::SteerLeft},
        {SDL_SCANCODE_D, Action::SteerRight},    {SDL_SCANCODE_RIGHT, Action::SteerRight},
        {SDL_SCANCODE_SPACE, Action::Handbrake}, {SDL_SCANCODE_H, Action::Siren},
        {SDL_SCANCODE_R, Action::Reset},         {SDL_SCANCODE_C, Action::LookBack},
        {SDL_SCANCODE_ESCAPE, Action::Back},     {SDL_SCANCODE_P, Action::Pause},
        {SDL_SCANCODE_RETURN, Action::Confirm},  {SDL_SCANCODE_F12, Action::Screenshot},
        {SDL_SCANCODE_F11, Action::Fullscreen},
    };
    // A fresh mapper for each row keeps one key's press from showing in the next row.
    for (auto& c : cases) {
        SCOPED_TRACE(SDL_GetScancodeName(c.key));
        InputMapper m;
        EXPECT_TRUE(m.handleEvent(key(c.key, true)));
        InputState s = m.state();
        // Compares the whole array, not just the expected entry, so a key that also set off a
        // second action would fail here.
        for (size_t a = 0; a < size_t(Action::Count); ++a) EXPECT_EQ(s.down[a], Action(a) == c.action) << a;
        // The press was read by state() above, so this release shows at once; without that read
        // the tap rule would keep the action down for one more snapshot.
        m.handleEvent(key(c.key, false));
        EXPECT_FALSE(down(m.state(), c.action));
    }
}

TEST(InputMapper, TwoKeysOfOneActionHoldItUntilBothAreUp) {
    InputMapper m;
    m.handleEvent(key(SDL_SCANCODE_W, true));
    m.handleEvent(key(SDL_SCANCODE_UP, true));
    m.handleEvent(key(SDL_SCANCODE_W, false));
    // Throttle is held by Up alone now: releasing W must not clear the action as a whole. This
    // read also marks Up's press as seen, which the check after its release relies on.
    EXPECT_TRUE(down(m.state(), Action::Throttle));
    m.handleEvent(key(SDL_SCANCODE_UP, false));
    EXPECT_FALSE(down(m.state(), Action::Throttle));
}

TEST(InputMapper, AKeyTappedWithinAFrameIsDownForThatFrameOnly) {
    InputMapper m;
    m.handleEvent(key(SDL_SCANCODE_H, true));
    m.handleEvent(key(SDL_SCANCODE_H, false));
    EXPECT_TRUE(down(m.state(), Action::Siren)) << "a tap shorter than a frame still reaches the game";
    // No event comes between the two reads, so it is the first read that ends the tap.
    EXPECT_FALSE(down(m.state(), Action::Siren));
    // A press already seen is not held past its release.
    m.handleEvent(key(SDL_SCANCODE_H, true));
    EXPECT_TRUE(down(m.state(), Action::Siren));
    m.handleEvent(key(SDL_SCANCODE_H, false));
    EXPECT_FALSE(down(m.state(), Action::Siren));
}

// None of the three presses is read before the focus goes. Letting go must therefore also drop
// presses still waiting to be seen, where an ordinary key release would let them show once.
TEST(InputMapper, FocusLossLetsGoOfEverything) {
    InputMapper m;
    m.handleEvent(key(SDL_SCANCODE_W, true));
    m.handleEvent(padButton(3, SDL_CONTROLLER_BUTTON_A, true));
    SDL_Event b{};
    b.type = SDL_MOUSEBUTTONDOWN;
    b.button.button = SDL_BUTTON_LEFT;
    m.handleEvent(b);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    EXPECT_FALSE(m.handleEvent(focus)); // the window code wants it too
    InputState s = m.state();
    EXPECT_FALSE(down(s, Action::Throttle));
    EXPECT_FALSE(down(s, Action::Confirm));
    EXPECT_FALSE(s.pointerDown);
}

TEST(InputMapper, ControllerButtonsDriveTheirActions) {
    const struct {
        SDL_GameControllerButton button;
        Action action;
    } cases[] = {
        {SDL_CONTROLLER_BUTTON_A, Action::Confirm},       {SDL_CONTROLLER_BUTTON_B, Action::Back},
        {SDL_CONTROLLER_BUTTON_START, Action::Pause},     {SDL_CONTROLLER_BUTTON_Y, Action::Siren},
        {SDL_CONTROLLER_BUTTON_X, Action::Handbrake},     {SDL_CONTROLLER_BUTTON_BACK, Action::Reset},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Action::SteerLeft},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, Action::LookBack},
    };
    // Checks the expected action alone, so a button that drove a second one as well would pass
    // here, unlike in the key test.
    for (auto& c : cases) {
        SCOPED_TRACE(SDL_GameControllerGetStringForButton(c.button));
        InputMapper m;
        m.handleEvent(padButton(1, c.button, true));
        EXPECT_TRUE(down(m.state(), c.action));
        m.handleEvent(padButton(1, c.button, false));
        EXPECT_FALSE(down(m.state(), c.action));
    }
}

// The expected values follow (|v| - 0.2) / 0.8 with the sign put back, v being raw / 32767. 5000
// gives 0.15, inside the dead zone, so 0; 0.6 gives 0.4 / 0.8 = 0.5; full travel still reaches 1.
TEST(InputMapper, SticksAndTriggersPassTheDeadZoneAndRescale) {
    const struct {
        const char* name;
        SDL_GameControllerAxis axis;
        int raw;
        Axis target;
        float expected;
    } cases[] = {
        {"stick at rest drift", SDL_CONTROLLER_AXIS_LEFTX, 5000, Axis::Steer, 0},
        {"stick full left", SDL_CONTROLLER_AXIS_LEFTX, -32768, Axis::Steer, -1},
        {"stick 60% right", SDL_CONTROLLER_AXIS_LEFTX, int(0.6f * 32767), Axis::Steer, 0.5f},
        {"right trigger half", SDL_CONTROLLER_AXIS_TRIGGERRIGHT, int(0.6f * 32767), Axis::Throttle, 0.5f},
        {"left trigger full", SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, Axis::Brake, 1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        InputMapper m; // dead zone 0.2 by default
        m.handleEvent(padAxis(7, c.axis, c.raw));
        // The tolerance absorbs the cut to a whole raw value (0.6 becomes 19660) and the negative
        // end being one step longer than the positive.
        EXPECT_NEAR(axis(m.state(), c.target), c.expected, 1e-3f);
    }
}

// The weaker pad reports last and pulls the other way, so neither the latest event nor a sum gives
// 1: -16000 is about -0.36 past the dead zone, and adding would leave 0.64.
TEST(InputMapper, TheStrongestOfTwoPadsWins) {
    InputMapper m;
    m.handleEvent(padAxis(1, SDL_CONTROLLER_AXIS_LEFTX, 32767));
    m.handleEvent(padAxis(2, SDL_CONTROLLER_AXIS_LEFTX, -16000));
    EXPECT_NEAR(axis(m.state(), Axis::Steer), 1, 1e-3f);
}

TEST(InputMapper, ReboundInputsReplaceTheDefaults) {
    InputBindings b;
    // A given list takes the place of the default one, which is why W stops working below. The
    // trailing "-" picks the negative half of an axis, and SDL's stick Y is negative when pushed
    // up.
    b.actions[size_t(Action::Throttle)] = {"T", "pad:righttrigger"};
    b.axes[size_t(Axis::Throttle)] = {"pad:lefty-"}; // the stick pushed up
    InputMapper m;
    m.setBindings(b);
    m.handleEvent(key(SDL_SCANCODE_W, true));
    EXPECT_FALSE(down(m.state(), Action::Throttle));
    m.handleEvent(key(SDL_SCANCODE_T, true));
    EXPECT_TRUE(down(m.state(), Action::Throttle));
    // T has to be up before the trigger moves, or the next check could pass on the key alone.
    m.handleEvent(key(SDL_SCANCODE_T, false));
    // A trigger bound to a digital action presses it past half travel.
    m.handleEvent(padAxis(1, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000));
    EXPECT_TRUE(down(m.state(), Action::Throttle));
    m.handleEvent(padAxis(1, SDL_CONTROLLER_AXIS_LEFTY, -32768));
    EXPECT_NEAR(axis(m.state(), Axis::Throttle), 1, 1e-3f);
    m.handleEvent(padAxis(1, SDL_CONTROLLER_AXIS_LEFTY, 32767)); // pulled back: not throttle
    // The right trigger is still at 30000 and drives this axis by default, so an exact 0 also
    // shows that the default axis binding is gone.
    EXPECT_EQ(axis(m.state(), Axis::Throttle), 0);
}

TEST(InputMapper, CaptureTakesTheNextPressInsteadOfActing) {
    InputMapper m;
    std::vector<std::string> got;
    // The callback runs inside handleEvent and writes to `got` by reference, so `got` has to
    // outlive the capture.
    m.beginCapture([&](const std::string& name) { got.push_back(name); });
    EXPECT_TRUE(m.capturing());
    m.handleEvent(key(SDL_SCANCODE_H, true, /*repeat*/ true)); // a held key repeating is no press
    m.handleEvent(key(SDL_SCANCODE_K, true));
    EXPECT_FALSE(m.capturing());
    EXPECT_EQ(got, std::vector<std::string>{"K"});
    m.handleEvent(key(SDL_SCANCODE_H, false));
    // There was no read between H's repeat and its release, so a repeat counted as a press would
    // show up here as a tap.
    EXPECT_FALSE(down(m.state(), Action::Siren)); // H let go; K was only captured
    // One call captures one press; the first capture ended with K, so a new one has to be started
    // for the pad.
    m.beginCapture([&](const std::string& name) { got.push_back(name); });
    m.handleEvent(padButton(1, SDL_CONTROLLER_BUTTON_Y, true));
    EXPECT_FALSE(down(m.state(), Action::Siren));
    EXPECT_EQ(got.back(), "pad:y");
}

TEST(InputMapper, PointerIsInReferenceUnits) {
    InputMapper m;
    // The reference width is 1280, so a 2560 wide window scales by 0.5: the click at (1280, 360)
    // becomes (640, 180).
    m.setPointerTransform(PointerTransform::forWindow(2560, 1440));
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 1280;
    e.button.y = 360;
    m.handleEvent(e);
    InputState s = m.state();
    EXPECT_TRUE(s.pointerDown);
    EXPECT_FLOAT_EQ(s.pointer.x, 640);
    EXPECT_FLOAT_EQ(s.pointer.y, 180);
    // A 4:3 window: one scale for both axes, the canvas taller than 720.
    m.setPointerTransform(PointerTransform::forWindow(1024, 768));
    // 1280 / 1024 = 1.25 is used for both axes, so (512, 768) becomes (640, 960). The event is
    // still a left press, and a repeated press moves the pointer too.
    e.button.x = 512;
    e.button.y = 768;
    m.handleEvent(e);
    EXPECT_FLOAT_EQ(m.state().pointer.x, 640);
    EXPECT_FLOAT_EQ(m.state().pointer.y, 960);
    // A letterboxed layout from the caller: offset first, then scale.
    m.setPointerTransform(PointerTransform{0.5f, 0.5f, 100, 0});
    // (300 - 100) * 0.5 = 100 across and 100 * 0.5 = 50 down. Motion changes the position and
    // leaves the button held from the earlier press.
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 300;
    e.motion.y = 100;
    m.handleEvent(e);
    EXPECT_FLOAT_EQ(m.state().pointer.x, 100);
    EXPECT_FLOAT_EQ(m.state().pointer.y, 50);
    EXPECT_TRUE(m.state().pointerDown);
    // Right button: not the pointer.
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_RIGHT;
    EXPECT_FALSE(m.handleEvent(e));
    EXPECT_TRUE(m.state().pointerDown);
}

// SDL gives finger positions as fractions of the window, 0 to 1, not pixels. The default device id
// only has to differ from SDL_MOUSE_TOUCHID, which marks touches made from the mouse.
SDL_Event fingerEvent(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

TEST(InputMapper, FingersAreTouchesInReferenceUnitsEachOnItsOwn) {
    InputMapper m;
    m.setPointerTransform(PointerTransform::forWindow(2560, 1440));
    m.handleEvent(fingerEvent(SDL_FINGERDOWN, 11, 0.25f, 0.5f));
    m.handleEvent(fingerEvent(SDL_FINGERDOWN, 12, 0.9f, 0.9f));
    InputState s = m.state();
    // Called after the snapshot is taken: nextFrame() closes the frame, and a finger lifted in
    // that frame is gone from the following one.
    m.nextFrame();
    ASSERT_EQ(s.touchCount, 2u);
    EXPECT_EQ(s.touches[0].id, 11);
    // 0.25 * 2560 = 640 pixels, then halved by the transform to 320; likewise 0.5 * 1440 = 720
    // becomes 360.
    EXPECT_FLOAT_EQ(s.touches[0].position.x, 320);
    EXPECT_FLOAT_EQ(s.touches[0].position.y, 360);
    EXPECT_TRUE(s.touches[1].down);
    EXPECT_FALSE(s.pointerDown) << "fingers are not the mouse";
    m.handleEvent(fingerEvent(SDL_FINGERMOTION, 11, 0.5f, 0.5f));
    m.handleEvent(fingerEvent(SDL_FINGERUP, 12, 0.9f, 0.9f));
    s = m.state();
    m.nextFrame();
    ASSERT_EQ(s.touchCount, 2u) << "a lifted finger shows once more, lifted";
    EXPECT_FLOAT_EQ(s.touches[0].position.x, 640);
    // The lifted finger keeps its slot for this last frame, so finger 11 stays at index 0.
    EXPECT_FALSE(s.touches[1].down);
    EXPECT_EQ(m.state().touchCount, 1u);
    // An up for a finger never seen down, and a release of everything.
    m.handleEvent(fingerEvent(SDL_FINGERUP, 99, 0.1f, 0.1f));
    EXPECT_EQ(m.state().touchCount, 1u);
    // Unlike a finger's own release, this drops touches at once, with no last snapshot showing
    // them lifted.
    m.releaseAll();
    EXPECT_EQ(m.state().touchCount, 0u);
}

// SDL can report one touch as both finger and mouse, and a mouse click likewise. Counting both
// would give a single press two effects, so the mapper drops the made-up copy by its device id and
// returns false.
TEST(InputMapper, SdlsMadeUpMouseAndTouchEventsAreNotCountedTwice) {
    InputMapper m;
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = SDL_TOUCH_MOUSEID; // the mouse SDL makes from a finger
    EXPECT_FALSE(m.handleEvent(e));
    EXPECT_FALSE(m.state().pointerDown);
    EXPECT_FALSE(m.handleEvent(fingerEvent(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID)));
    EXPECT_EQ(m.state().touchCount, 0u) << "the finger SDL makes from the mouse";
}

TEST(InputNames, KnownAndUnknown) {
    EXPECT_EQ(parseInputName("W")->kind, InputKind::Key);
    EXPECT_EQ(parseInputName("Keypad Enter")->kind, InputKind::Key);
    EXPECT_EQ(parseInputName("pad:a")->kind, InputKind::PadButton);
    EXPECT_EQ(parseInputName("pad:leftx")->kind, InputKind::PadAxis);
    EXPECT_EQ(parseInputName("pad:lefty-")->half, -1);
    // Covers an empty name, an unknown key, a pad prefix with nothing or nothing known after it,
    // and a half sign on a button, which has no halves.
    for (const char* bad : {"", "NoSuchKey", "pad:", "pad:zz", "pad:a+"}) EXPECT_FALSE(parseInputName(bad)) << bad;
    // Every default names a real input.
    for (size_t a = 0; a < size_t(Action::Count); ++a)
        for (auto& n : defaultBindings(Action(a))) EXPECT_TRUE(parseInputName(n)) << n;
}

// Hot-plug through SDL's virtual joystick: added, used, removed.
struct Controllers : ::testing::Test {
    void SetUp() override {
        // A fatal failure here makes GoogleTest skip the test body, so the tests can count on the
        // subsystem being up.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    }
    // The mapper is local to the test body and so is destroyed before the subsystem is shut down.
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER); }
    // Updates the controllers first so that changes made to the virtual pad turn into events, then
    // empties the queue into the mapper in the order they came.
    void pump(InputMapper& m) {
        SDL_GameControllerUpdate();
        SDL_PumpEvents();
        SDL_Event e;
        while (SDL_PollEvent(&e)) m.handleEvent(e);
    }
};

TEST_F(Controllers, HotPluggedPadIsOpenedUsedAndForgottenWhenRemoved) {
    InputMapper m;
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    // With the full set of axes and buttons the SDL_CONTROLLER_* numbers can serve directly as the
    // joystick's own, as the press of A below does.
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "test pad";
    int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    pump(m);
    ASSERT_EQ(m.controllerCount(), 1);

    // SDL counts the opens of a joystick, so closing this handle later does not close the
    // mapper's.
    SDL_Joystick* js = SDL_JoystickOpen(index); // a second handle, to move the virtual pad
    ASSERT_NE(js, nullptr);
    // This only stores the new button value; the event appears when pump() updates the
    // controllers.
    SDL_JoystickSetVirtualButton(js, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    pump(m);
    EXPECT_TRUE(down(m.state(), Action::Confirm));
    SDL_JoystickClose(js);

    // A is still pressed at this point, so the final check shows that removing a pad also lets go
    // of what it held.
    SDL_JoystickDetachVirtual(index);
    pump(m);
    EXPECT_EQ(m.controllerCount(), 0);
    EXPECT_FALSE(down(m.state(), Action::Confirm));
}

TEST_F(Controllers, DatabaseFromTheFirstFileFoundAndNoneIsFine) {
    test::TestFolder dir;
    auto candidates = InputMapper::controllerDatabaseCandidates(dir / "config", dir / "assets");
    ASSERT_EQ(candidates.size(), 2u);
    InputMapper m;
    LogCapture log;
    // Neither candidate exists yet: that is no error, just 0 mappings loaded and a line in the
    // log.
    EXPECT_EQ(m.loadControllerDatabase(candidates), 0);
    EXPECT_TRUE(log.contains("built-in mappings"));

    std::filesystem::create_directories(dir / "assets" / "config");
    // Written to the assets folder alone, so the missing config file must be passed over. The
    // comment line is not counted, and SDL takes only mappings whose platform matches the running
    // one, here Linux.
    test::TestFolder::write(dir / "assets" / "config" / "gamecontrollerdb.txt",
                            "# test\n03000000aaaa0000bbbb000001000000,Test Pad,a:b0,b:b1,leftx:a0,lefty:a1,"
                            "platform:Linux,\n");
    // Clears the first load's lines so that the next check can only match what the second load
    // logs.
    log.clear();
    EXPECT_EQ(m.loadControllerDatabase(candidates), 1);
    EXPECT_TRUE(log.contains("1 mappings from"));
}

} // namespace
} // namespace siren
