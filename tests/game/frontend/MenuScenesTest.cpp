// The front-end scenes: main menu, mode and level selection, vehicle selection.
#include "FrontendFixture.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/GameConstants.h"
#include "game/frontend/CharacterSelection.h"
#include "game/frontend/LevelSelection.h"
#include "engine/ui/UIRect.h"
#include "engine/platform/SettingsService.h"
#include "packages/vehicle/PoliceSiren.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/MeshRenderer.h"
#include "game/frontend/ShowroomCamera.h"
#include "game/frontend/VehicleTable.h"
#include "packages/vehicle/VehicleSpec.h"

namespace siren::test {
namespace {

// Opens the front-end scenes with the real assets and works them by their buttons: a test writes
// the stored values and GameConstants it needs, load() opens the scene, click() presses buttons by
// object path, and the checks read active flags, texts, prefs and the scene name. The progress a
// scene shows on opening has to be stored before load(). GameConstants is static state shared with
// the game code, so the tests that depend on the mode set activeMode themselves. Showroom builds
// on the same helpers for vehicle selection, while the table test needs no world and compares the
// sliders' figures with the vehicle files.
struct Menus : FrontendFixture {
    void load(const char* scene) {
        // A failing ASSERT leaves only this helper: the test is marked failed but goes on after
        // the call.
        ASSERT_TRUE(world->loadSceneNow(scene)) << world->lastLoadError();
        frames(1);
    }
    void click(const char* path) {
        GameObject* o = obj(path);
        ASSERT_NE(o, nullptr) << path;
        // A click that the button does not accept returns false and fails here, so a test cannot
        // pass by pressing something that did nothing.
        ASSERT_TRUE(o->getComponent<Button>()->click()) << path;
    }
    // The path must name an object with a Text; nothing is checked before the dereference. The
    // whole string is returned, so the tests compare exact wording.
    std::string text(const char* path) { return obj(path)->getComponent<Text>()->text; }
};

// Joins the menu helpers with gtest's parameter interface, so each scene name runs as a test of
// its own with a fresh SetUp().
class SceneLoads : public Menus, public ::testing::WithParamInterface<const char*> {};
TEST_P(SceneLoads, LoadsWithoutErrors) {
    // Created before the load so that messages logged while the scene is being read are captured
    // too.
    LogCapture log;
    load(GetParam());
    frames(5);
    // The match is case sensitive and finds "error" anywhere in a line; the offending line is
    // printed with the failure.
    for (auto& l : log.lines()) EXPECT_EQ(l.find("error"), std::string::npos) << l;
}
INSTANTIATE_TEST_SUITE_P(Frontend, SceneLoads,
                         ::testing::Values("MainMenu", "ModeSelection", "LevelSelection", "VehicleSelection"));

TEST_F(Menus, FirstLaunchCreatesLevelProgressAndShowsZeroCoins) {
    load("MainMenu");
    // The fallback of -1 tells a missing key from a stored one: reading 1 proves that the menu
    // wrote the key.
    EXPECT_EQ(prefs->getInt("unlockedLevels", -1), 1);
    EXPECT_EQ(prefs->getInt("unlockedLevels2", -1), 1);
    EXPECT_EQ(text("Canvas/CoinBar/CoinText"), "0");
}

TEST_F(Menus, ExistingProgressIsNeverChanged) {
    prefs->setInt("unlockedLevels", 5);
    prefs->setInt("currency", 1234);
    load("MainMenu");
    EXPECT_EQ(prefs->getInt("unlockedLevels", 0), 5);
    EXPECT_EQ(text("Canvas/CoinBar/CoinText"), "1234");
}

TEST_F(Menus, BackKeyOpensQuitPanelOnlyOnceConsentWasAnswered) {
    load("MainMenu");
    InputState back;
    back.down[size_t(Action::Back)] = true;
    // The fixture switches this on, so it is switched off by hand for the first press. The same
    // press is then sent again with it on, which leaves the flag as the only difference between
    // the two.
    GameConstants::policyPanelOn = false;
    world->frame(back, 1.0f / 60);
    frames(1);
    EXPECT_FALSE(active("Canvas/ExitPanel"));
    GameConstants::policyPanelOn = true;
    world->frame(back, 1.0f / 60);
    frames(1);
    EXPECT_TRUE(active("Canvas/ExitPanel"));
    click("Canvas/ExitPanel/NoButton");
    EXPECT_FALSE(active("Canvas/ExitPanel"));
}

TEST_F(Menus, PlayButtonChangesSceneAfterThreeSeconds) {
    load("MainMenu");
    click("Canvas/PlayButton");
    EXPECT_TRUE(active("Canvas/Loading"));
    // runFor() counts frames at 60 a second: 2.9 s is 174 frames, and the 0.2 s below adds 12, so
    // the two checks stand at 2.9 s and 3.1 s, on either side of the three-second wait.
    runFor(2.9f);
    EXPECT_EQ(world->activeSceneName(), "MainMenu");
    runFor(0.2f);
    EXPECT_EQ(world->activeSceneName(), "ModeSelection");
}

TEST_F(Menus, MusicKeeperSurvivesAndDropsLaterCopies) {
    load("MainMenu");
    GameObject* music = world->findWithTag("Music");
    ASSERT_NE(music, nullptr);
    // A Ref is kept because it can still be asked whether the object lives after the scene
    // changes, which the raw pointer cannot.
    Ref<GameObject> first = music->ref();
    world->loadScene("ModeSelection");
    frames(1);
    world->loadScene("MainMenu");
    frames(2);
    EXPECT_TRUE(first.alive());
    EXPECT_EQ(world->findAllWithTag("Music").size(), 1u);
    // A count of one would also hold if the newer copy had replaced the old one; comparing with
    // the first object shows which of them stayed.
    EXPECT_EQ(world->findWithTag("Music"), first.get());
}

TEST_F(Menus, LockedLevelsAreShownAndRefused) {
    GameConstants::activeMode = 1;
    load("LevelSelection");
    // Nothing was stored before the load, so only the first level of mode 1 is open.
    EXPECT_FALSE(active("Canvas/Level1/Lock"));
    EXPECT_TRUE(active("Canvas/Level2/Lock"));
    click("Canvas/Level2");
    frames(1);
    EXPECT_TRUE(active("Canvas/LockedPanel"));
    EXPECT_EQ(GameConstants::activeLevel, 1);
    EXPECT_EQ(world->activeSceneName(), "LevelSelection");
}

TEST_F(Menus, OpenLevelGoesToVehicleSelection) {
    prefs->setInt("unlockedLevels", 4);
    // The other mode's count is kept different on purpose: if mode 1 read this key, level 2 would
    // show a lock and the loop below would fail.
    prefs->setInt("unlockedLevels2", 1);
    GameConstants::activeMode = 1;
    load("LevelSelection");
    for (int n = 1; n <= 8; ++n) {
        std::string lock = "Canvas/Level" + std::to_string(n) + "/Lock";
        // With 4 stored, levels 1 to 4 have no lock and 5 to 8 have one; level 4 itself is the
        // last open one.
        EXPECT_EQ(active(lock.c_str()), n > 4) << n;
    }
    click("Canvas/Level4");
    frames(1);
    EXPECT_EQ(GameConstants::activeLevel, 4);
    EXPECT_EQ(world->activeSceneName(), "VehicleSelection");
}

TEST_F(Menus, ModeTwoReadsOnlyItsOwnKeyAndOutOfRangeCountsAreBounded) {
    prefs->setInt("unlockedLevels", 8);
    prefs->setInt("unlockedLevels2", 99);
    GameConstants::activeMode = 3; // any mode but 1 is mode 2
    load("LevelSelection");
    for (int n = 1; n <= 8; ++n) {
        std::string lock = "Canvas/Level" + std::to_string(n) + "/Lock";
        EXPECT_FALSE(active(lock.c_str())) << n;
    }
    EXPECT_EQ(prefs->getInt("unlockedLevels2", 0), 99); // left as stored
    // The lower bound: a stored 0 still opens level 1. Mode 1's key holds 8 all along, so the lock
    // on level 2 also proves that this mode does not fall back to it.
    prefs->setInt("unlockedLevels2", 0);
    load("LevelSelection");
    EXPECT_FALSE(active("Canvas/Level1/Lock"));
    EXPECT_TRUE(active("Canvas/Level2/Lock"));
}

struct Showroom : Menus {
    // Looked up afresh on each call, because a load replaces the scene's objects and a kept
    // pointer would be left dangling.
    CharacterSelection* cs() { return obj("SelectionManager")->getComponent<CharacterSelection>(); }
    // Returns the values in the order of specSliders. That order has to match the table's figures:
    // top speed, acceleration, handling, braking.
    std::vector<float> sliders() {
        std::vector<float> v;
        for (auto& s : cs()->specSliders) v.push_back(s->value);
        return v;
    }
};

TEST_F(Showroom, OpensOnVehicleOneAndBrowsesWithWrapAround) {
    load("VehicleSelection");
    EXPECT_EQ(cs()->currentCharacter, 1);
    EXPECT_TRUE(active("Canvas/SelectButton"));
    EXPECT_FALSE(active("Canvas/PriceTag"));
    click("Canvas/NextButton");
    EXPECT_EQ(cs()->currentCharacter, 2);
    EXPECT_TRUE(active("Canvas/LockImage"));
    EXPECT_TRUE(active("Canvas/UnlockButton"));
    EXPECT_FALSE(active("Canvas/SelectButton"));
    EXPECT_EQ(text("Canvas/PriceTag/PriceText"), "Price is 2000");
    // Comparing vectors compares the floats exactly, so the sliders must hold the table's values
    // without rounding or animation.
    EXPECT_EQ(sliders(), (std::vector<float>{0.27f, 0.45f, 0.33f, 0.28f}));
    EXPECT_TRUE(active("Vehicle2"));
    EXPECT_FALSE(active("Vehicle1"));
    // All ten vehicles are offered.
    for (int k = 0; k < 8; ++k) click("Canvas/NextButton");
    // One click led to vehicle 2 and eight more lead to 10, the last; the next click wraps to 1
    // and the previous button wraps back to 10.
    EXPECT_EQ(cs()->currentCharacter, 10);
    EXPECT_TRUE(active("Vehicle10"));
    EXPECT_EQ(text("Canvas/VehicleName"), "Police Motorbike");
    click("Canvas/NextButton");
    EXPECT_EQ(cs()->currentCharacter, 1);
    click("Canvas/PrevButton");
    EXPECT_EQ(cs()->currentCharacter, 10);
}

// Vehicles 6 to 10 keep the table's prices and the keys "car5" to "car9", and each shows its own
// model, name and figures.
TEST_F(Showroom, TheFiveNewerVehiclesKeepTheirPricesAndKeys) {
    // Indexed by v - 6. A key's number is one below the vehicle's, so vehicle 6 is kept under
    // "car5".
    const std::pair<const char*, const char*> rows[] = {{"Price is 12000", "car5"}, {"Price is 16000", "car6"},
                                                        {"Price is 25000", "car7"}, {"Price is 35000", "car8"},
                                                        {"Price is 50000", "car9"}};
    // Enough for all five: the prices add up to 138000, which leaves 62000 at the end.
    prefs->setInt("currency", 200000);
    load("VehicleSelection");
    for (int k = 0; k < 5; ++k) click("Canvas/NextButton");
    std::vector<std::string> names;
    // The click in the loop's step moves on after each purchase; after vehicle 10 it wraps to
    // vehicle 1, which no longer matters here.
    for (int v = 6; v <= 10; ++v, click("Canvas/NextButton")) {
        SCOPED_TRACE(v);
        const auto& [price, key] = rows[v - 6];
        ASSERT_EQ(cs()->currentCharacter, v);
        EXPECT_TRUE(active(("Vehicle" + std::to_string(v)).c_str()));
        EXPECT_EQ(text("Canvas/PriceTag/PriceText"), price);
        // The table counts from 0 and the vehicles from 1, hence v - 1.
        EXPECT_EQ(sliders(), (std::vector<float>(kVehicleTable[size_t(v - 1)].sliders.begin(),
                                                 kVehicleTable[size_t(v - 1)].sliders.end())));
        names.push_back(text("Canvas/VehicleName"));
        EXPECT_FALSE(names.back().empty());
        click("Canvas/UnlockButton");
        EXPECT_EQ(prefs->getInt(key, 0), 1);
        EXPECT_TRUE(active("Canvas/SelectButton"));
    }
    EXPECT_EQ(prefs->getInt("currency", 0), 200000 - 12000 - 16000 - 25000 - 35000 - 50000);
    // std::unique compares neighbours only, so equal names must be brought together by sorting
    // first. It returns the end when it found no pair.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::unique(names.begin(), names.end()), names.end()) << "every vehicle has a name of its own";
}

// Each of the ten vehicles, turning on its plinth, is framed whole inside the part of the window the
// panels leave free, at every window shape, as large as fits; the plinth is sized to it.
TEST_F(Showroom, EveryVehicleTurningIsFramedWholeAtEveryWindowShape) {
    load("VehicleSelection");
    GameObject* cam = obj("MenuCamera");
    auto* framing = cam->getComponent<ShowroomCamera>();
    ASSERT_NE(framing, nullptr);
    // With an empty list the panel loop below would check nothing and still pass.
    ASSERT_FALSE(framing->keepClear.empty());
    const float fov = cam->getComponent<Camera>()->fieldOfView;
    for (int v = 1; v <= 10; ++v, click("Canvas/NextButton")) {
        frames(60);
        GameObject* vehicle = obj(("Vehicle" + std::to_string(v)).c_str());
        ShowroomCamera::Sweep sweep;
        ASSERT_TRUE(ShowroomCamera::sweepOf(*vehicle, sweep)) << v;
        // A lower bound keeps a nearly empty sweep from passing the framing checks. Vehicle 10 is
        // the motorbike and has a smaller one than the cars.
        EXPECT_GT(sweep.radius, v == 10 ? 0.8f : 2.0f) << v;
        // The scale is a diameter: a radius of 2.5 with a margin of 0.5 would make it 6.
        EXPECT_NEAR(obj("Plinth")->localScale().x, 2 * (sweep.radius + framing->plinthMargin), 0.05f) << v;
        // 800x600, 1280x720 and 1920x1080, a phone's 2340x1080, an ultrawide, a tall 720x1280.
        for (float aspect : {4.0f / 3, 16.0f / 9, 2340.0f / 1080, 21.0f / 9, 9.0f / 16}) {
            SCOPED_TRACE(::testing::Message() << "vehicle " << v << ", aspect " << aspect);
            const Quat rot = cam->rotation();
            // placeFor() and areaFor() take the aspect as an argument, so every window shape is
            // worked out from the one loaded scene without resizing anything. The camera keeps its
            // rotation; only its place depends on the shape.
            const Vec3 at = framing->placeFor(sweep, rot, fov, aspect);
            const ShowroomCamera::Area free = framing->areaFor(sweep, rot, fov, aspect);
            // Half the view's height and width at a distance of 1 from the camera. The field of
            // view is vertical, so the width follows from the aspect.
            const float tanY = std::tan(glm::radians(fov) * 0.5f), tanX = tanY * aspect;
            // The free area touches none of the panels shown, in the view's -1..1 coordinates.
            const Vec2 canvas = Canvas::sizeForWindow(aspect, 1);
            for (const Ref<GameObject>& k : framing->keepClear) {
                const GameObject* panel = k.get();
                ASSERT_NE(panel, nullptr);
                // A hidden panel takes no room, so the free area may cover its place.
                if (!panel->activeInHierarchy()) continue;
                const UIRect::Rect r = panel->getComponent<UIRect>()->resolve({0, 0, canvas.x, canvas.y});
                // Canvas units become -1..1: on a canvas 1000 wide, a panel at x 250 with width
                // 500 runs from -0.5 to 0.5.
                const float l = -1 + 2 * r.x / canvas.x, rt = -1 + 2 * (r.x + r.w) / canvas.x;
                // The canvas counts y downwards from the top and the view upwards, so the sign is
                // turned: r.y = 0 gives 1, the upper edge.
                const float t = 1 - 2 * r.y / canvas.y, b = 1 - 2 * (r.y + r.h) / canvas.y;
                // Two rectangles overlap only if they do so in both directions. The comparisons
                // are strict, so sharing an edge is allowed.
                const bool overlaps = l < free.right && rt > free.left && b < free.top && t > free.bottom;
                EXPECT_FALSE(overlaps) << panel->name();
            }
            EXPECT_GE(free.left, -1.0f);
            EXPECT_LE(free.right, 1.0f);
            EXPECT_GE(free.bottom, -1.0f);
            EXPECT_LE(free.top, 1.0f);
            // Starts inside out, so the first projected point sets both corners.
            Vec2 lo(1e9f), hi(-1e9f);
            // A vehicle turning about its centre stays inside a cylinder. 64 points around its
            // upper and lower rims, 5.625 degrees apart, stand for every angle of the turn at
            // once.
            for (int k = 0; k < 64; ++k)
                for (float y : {-0.5f, 0.5f}) {
                    const float a = float(k) / 64 * 6.2831853f;
                    const Vec3 p = sweep.centre + Vec3(std::cos(a) * sweep.radius, y * sweep.height, std::sin(a) * sweep.radius);
                    // Into the camera's own axes, with z pointing ahead.
                    const Vec3 c = glm::inverse(rot) * (p - at);
                    // Must come before the division by c.z: a point behind the camera would be
                    // mirrored into the picture and could look well framed.
                    ASSERT_GT(c.z, 0.1f) << "behind the camera";
                    // Perspective: with tanY = 0.5, a point 10 ahead and 5 up lands at y = 1, the
                    // top edge of the window.
                    const Vec2 ndc(c.x / (c.z * tanX), c.y / (c.z * tanY));
                    lo = glm::min(lo, ndc);
                    hi = glm::max(hi, ndc);
                }
            EXPECT_GE(lo.x, free.left - 1e-3f);
            EXPECT_LE(hi.x, free.right + 1e-3f);
            EXPECT_GE(lo.y, free.bottom - 1e-3f);
            EXPECT_LE(hi.y, free.top + 1e-3f);
            // Either the width or the height is what limits the size, so the larger of the two
            // shares is the one that counts.
            const float share = std::max((hi.x - lo.x) / (free.right - free.left), (hi.y - lo.y) / (free.top - free.bottom));
            EXPECT_GT(share, 0.6f) << "too small in its space";
            // As large as the window allows: the turning vehicle spans most of the window's width or
            // height, in a tall window as in a wide one.
            const float ofWindow = std::max((hi.x - lo.x) / 2, (hi.y - lo.y) / 2);
            // The window is 2 across in these coordinates, hence the halves above. Only 9:16 has
            // an aspect below 1 and takes the stricter limit.
            EXPECT_GT(ofWindow, aspect < 1 ? 0.6f : 0.28f);
        }
    }
}

// The vehicle on the plinth shows its light bar in the steady pattern, as on the road: each lamp
// lit and dark in turn, never more often than the player's flash limit (three a second, one with
// reduce flashing), and silent; its headlamps lit, its brake lamps dark.
TEST_F(Showroom, EveryVehicleOnDisplayFlashesItsLightBarWithinTheFlashLimit) {
    MemorySettings settings;
    // The system is given a pointer to the settings, so the change made in the second round
    // reaches the same object.
    world->addSystem<SettingsAccess>(&settings);
    for (bool reduce : {false, true}) {
        AccessibilitySettings a;
        a.reduceFlashing = reduce;
        settings.setAccessibility(a);
        load("VehicleSelection");
        const int limit = reduce ? 1 : 3;
        for (int v = 1; v <= 10; ++v, click("Canvas/NextButton")) {
            SCOPED_TRACE(::testing::Message() << "vehicle " << v << (reduce ? ", reduce flashing" : ""));
            GameObject* vehicle = obj(("Vehicle" + std::to_string(v)).c_str());
            auto* siren = vehicle->getComponentInChildren<PoliceSiren>();
            ASSERT_NE(siren, nullptr);
            EXPECT_EQ(siren->mode(), SirenMode::On);
            EXPECT_EQ(vehicle->getComponentInChildren<AudioSource>(true), nullptr) << "no siren sound in the showroom";
            auto* body = vehicle->child("Body")->getComponent<MeshRenderer>();
            auto emissive = [&](const char* part) {
                for (const PartOverride& o : body->partOverrides())
                    if (o.part == part) return o.emissiveIntensity;
                // A part without an override shows as the model has it, which counts as fully lit.
                return 1.0f;
            };
            for (const char* lamp : {"LightBar_Red_1", "LightBar_Blue_1"}) {
                SCOPED_TRACE(lamp);
                std::vector<int> onsets;
                // A lamp already lit when the watch begins must not count as a new flash.
                bool wasLit = emissive(lamp) > 0.75f;
                float brightest = 0, darkest = 1;
                for (int f = 0; f < 60 * 4; ++f) {
                    frames(1);
                    const float e = emissive(lamp);
                    brightest = std::max(brightest, e);
                    darkest = std::min(darkest, e);
                    // With reduce flashing a lamp need not go fully dark, only below 0.75, so the
                    // line between lit and dark lies higher than the usual 0.5.
                    const bool lit = e > (reduce ? 0.75f : 0.5f);
                    // Only the change from dark to lit counts, so a flash lasting several frames
                    // is one onset.
                    if (lit && !wasLit) onsets.push_back(f);
                    wasLit = lit;
                }
                EXPECT_GT(brightest, 0.9f);
                EXPECT_LT(darkest, reduce ? 0.75f : 0.1f);
                EXPECT_GE(onsets.size(), 2u) << "it flashes";
                // With a limit of 3, onset i and onset i + 3 must be 60 frames apart: onsets at 0,
                // 20, 40 and 60 pass, while a fourth at 55 would make four within a second. Adding
                // to i, rather than subtracting from the unsigned size, keeps the loop from
                // running when there are too few onsets.
                for (size_t i = 0; i + size_t(limit) < onsets.size(); ++i)
                    EXPECT_GE(onsets[i + size_t(limit)] - onsets[i], 60) << "more than " << limit << " within a second";
            }
            EXPECT_GT(emissive("Headlights"), 0.9f);
            // An exact 0 can only come from an override, since a part without one reads as 1.
            EXPECT_EQ(emissive("BrakeLights"), 0);
        }
    }
}

// The sliders are the vehicle files' own figures, which the driving follows.
TEST(VehicleTable, EachRowsFiguresAreItsVehicleFilesFigures) {
    for (size_t i = 0; i < kVehicleTable.size(); ++i) {
        const VehicleEntry& row = kVehicleTable[i];
        SCOPED_TRACE(row.vehicle);
        VehicleSpec spec;
        std::string error;
        ASSERT_TRUE(loadVehicleSpec(SIREN_ASSETS, row.vehicle, spec, error)) << error;
        EXPECT_FLOAT_EQ(row.sliders[0], spec.displayTopSpeed);
        EXPECT_FLOAT_EQ(row.sliders[1], spec.displayAcceleration);
        EXPECT_FLOAT_EQ(row.sliders[2], spec.displayHandling);
        EXPECT_FLOAT_EQ(row.sliders[3], spec.displayBraking);
        // carKey() takes the vehicle's number, counted from 1: from the second row on, row i is
        // vehicle i + 1 with the key "car" + i, so vehicle 4 has "car3".
        EXPECT_EQ(GameConstants::carKey(int(i) + 1), i == 0 ? "" : "car" + std::to_string(i));
    }
}

TEST_F(Showroom, BuyingWithExactlyThePriceLeavesZeroAndTooFewChangesNothing) {
    // One coin short of vehicle 2's price of 2000.
    prefs->setInt("currency", 1999);
    load("VehicleSelection");
    click("Canvas/NextButton");
    click("Canvas/UnlockButton");
    EXPECT_TRUE(active("Canvas/ConfirmationPanel"));
    EXPECT_FALSE(active("Canvas/LockImage"));
    EXPECT_EQ(prefs->getInt("currency", -1), 1999);
    // The refused purchase must not leave the key behind, not even with a 0.
    EXPECT_FALSE(prefs->hasKey("car1"));
    click("Canvas/ConfirmationPanel/CloseButton");
    EXPECT_TRUE(active("Canvas/LockImage"));
    // Changed while the scene is open: the purchase goes by the balance stored at the time of the
    // click.
    prefs->setInt("currency", 2000);
    click("Canvas/UnlockButton");
    EXPECT_EQ(prefs->getInt("currency", -1), 0);
    EXPECT_EQ(prefs->getInt("car1", 0), 1);
    EXPECT_TRUE(active("Canvas/SelectButton"));
    EXPECT_FALSE(active("Canvas/PriceTag"));
}

TEST_F(Showroom, OnlyExactlyOneMeansOwned) {
    // "car3" belongs to vehicle 4, three clicks on from vehicle 1. A 2 is stored, yet the vehicle
    // stays locked.
    prefs->setInt("car3", 2);
    load("VehicleSelection");
    for (int k = 0; k < 3; ++k) click("Canvas/NextButton");
    EXPECT_EQ(cs()->currentCharacter, 4);
    EXPECT_TRUE(active("Canvas/LockImage"));
}

TEST_F(Showroom, PlayHandsOverTheVehicleAndLoadsAfterFourSeconds) {
    prefs->setInt("car2", 1);
    load("VehicleSelection");
    click("Canvas/NextButton");
    click("Canvas/NextButton");
    click("Canvas/SelectButton");
    // The choice is set by the click itself, before the wait for the next scene begins.
    EXPECT_EQ(GameConstants::activeCharacter, 3);
    runFor(3.9f);
    EXPECT_EQ(world->activeSceneName(), "VehicleSelection");
    // The change of scene is still pending at 3.9 s.
    EXPECT_TRUE(world->find("SelectionManager")->getComponent<CharacterSelection>()->isInvoking("scene"));
}

TEST_F(Showroom, AnOwnedNewerVehicleIsHandedToTheGame) {
    prefs->setInt("car9", 1);
    load("VehicleSelection");
    click("Canvas/PrevButton"); // vehicle 10
    click("Canvas/SelectButton");
    // Runs past the four-second wait, so the number is checked after the hand-over and not just
    // after the click.
    runFor(4.1f);
    EXPECT_EQ(GameConstants::activeCharacter, 10);
}

TEST_F(Showroom, ALockedVehicleIsNeverHandedToTheGame) {
    load("VehicleSelection");
    click("Canvas/NextButton"); // vehicle 2, not owned
    // Called directly because the select button is hidden for a vehicle that is not owned.
    cs()->toGamePlay();
    EXPECT_EQ(GameConstants::activeCharacter, 2);
    LogCapture log;
    runFor(4.1f);
    // The locked choice stands during the wait; once the wait is over it has fallen back to
    // vehicle 1, with a line in the log naming the refused one.
    EXPECT_EQ(GameConstants::activeCharacter, 1);
    EXPECT_TRUE(log.contains("vehicle 2 is not available"));
}

} // namespace
} // namespace siren::test
