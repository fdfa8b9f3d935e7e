// The front-end scenes: main menu, mode and level selection, vehicle selection.
#include "FrontendFixture.h"

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/GameConstants.h"
#include "game/frontend/CharacterSelection.h"
#include "game/frontend/LevelSelection.h"

namespace siren::test {
namespace {

struct Menus : FrontendFixture {
    void load(const char* scene) {
        ASSERT_TRUE(world->loadSceneNow(scene)) << world->lastLoadError();
        frames(1);
    }
    void click(const char* path) {
        GameObject* o = obj(path);
        ASSERT_NE(o, nullptr) << path;
        ASSERT_TRUE(o->getComponent<Button>()->click()) << path;
    }
    std::string text(const char* path) { return obj(path)->getComponent<Text>()->text; }
};

class SceneLoads : public Menus, public ::testing::WithParamInterface<const char*> {};
TEST_P(SceneLoads, LoadsWithoutErrors) {
    LogCapture log;
    load(GetParam());
    frames(5);
    for (auto& l : log.lines()) EXPECT_EQ(l.find("error"), std::string::npos) << l;
}
INSTANTIATE_TEST_SUITE_P(Frontend, SceneLoads,
                         ::testing::Values("MainMenu", "ModeSelection", "LevelSelection", "VehicleSelection"));

TEST_F(Menus, FirstLaunchCreatesLevelProgressAndShowsZeroCoins) {
    load("MainMenu");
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
    runFor(2.9f);
    EXPECT_EQ(world->activeSceneName(), "MainMenu");
    runFor(0.2f);
    EXPECT_EQ(world->activeSceneName(), "ModeSelection");
}

TEST_F(Menus, MusicKeeperSurvivesAndDropsLaterCopies) {
    load("MainMenu");
    GameObject* music = world->findWithTag("Music");
    ASSERT_NE(music, nullptr);
    Ref<GameObject> first = music->ref();
    world->loadScene("ModeSelection");
    frames(1);
    world->loadScene("MainMenu");
    frames(2);
    EXPECT_TRUE(first.alive());
    EXPECT_EQ(world->findAllWithTag("Music").size(), 1u);
    EXPECT_EQ(world->findWithTag("Music"), first.get());
}

TEST_F(Menus, LockedLevelsAreShownAndRefused) {
    GameConstants::activeMode = 1;
    load("LevelSelection");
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
    prefs->setInt("unlockedLevels2", 1);
    GameConstants::activeMode = 1;
    load("LevelSelection");
    for (int n = 1; n <= 8; ++n) {
        std::string lock = "Canvas/Level" + std::to_string(n) + "/Lock";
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
    prefs->setInt("unlockedLevels2", 0);
    load("LevelSelection");
    EXPECT_FALSE(active("Canvas/Level1/Lock"));
    EXPECT_TRUE(active("Canvas/Level2/Lock"));
}

struct Showroom : Menus {
    CharacterSelection* cs() { return obj("SelectionManager")->getComponent<CharacterSelection>(); }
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
    EXPECT_EQ(sliders(), (std::vector<float>{0.27f, 0.45f, 0.33f, 0.28f}));
    EXPECT_TRUE(active("Vehicle2"));
    EXPECT_FALSE(active("Vehicle1"));
    for (int k = 0; k < 4; ++k) click("Canvas/NextButton");
    EXPECT_EQ(cs()->currentCharacter, 1);
    click("Canvas/PrevButton");
    EXPECT_EQ(cs()->currentCharacter, 5);
}

TEST_F(Showroom, BuyingWithExactlyThePriceLeavesZeroAndTooFewChangesNothing) {
    prefs->setInt("currency", 1999);
    load("VehicleSelection");
    click("Canvas/NextButton");
    click("Canvas/UnlockButton");
    EXPECT_TRUE(active("Canvas/ConfirmationPanel"));
    EXPECT_FALSE(active("Canvas/LockImage"));
    EXPECT_EQ(prefs->getInt("currency", -1), 1999);
    EXPECT_FALSE(prefs->hasKey("car1"));
    click("Canvas/ConfirmationPanel/CloseButton");
    EXPECT_TRUE(active("Canvas/LockImage"));
    prefs->setInt("currency", 2000);
    click("Canvas/UnlockButton");
    EXPECT_EQ(prefs->getInt("currency", -1), 0);
    EXPECT_EQ(prefs->getInt("car1", 0), 1);
    EXPECT_TRUE(active("Canvas/SelectButton"));
    EXPECT_FALSE(active("Canvas/PriceTag"));
}

TEST_F(Showroom, OnlyExactlyOneMeansOwned) {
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
    EXPECT_EQ(GameConstants::activeCharacter, 3);
    runFor(3.9f);
    EXPECT_EQ(world->activeSceneName(), "VehicleSelection");
    EXPECT_TRUE(world->find("SelectionManager")->getComponent<CharacterSelection>()->isInvoking("scene"));
}

TEST_F(Showroom, ALockedVehicleIsNeverHandedToTheGame) {
    load("VehicleSelection");
    click("Canvas/NextButton"); // vehicle 2, not owned
    cs()->toGamePlay();
    EXPECT_EQ(GameConstants::activeCharacter, 2);
    LogCapture log;
    runFor(4.1f);
    EXPECT_EQ(GameConstants::activeCharacter, 1);
    EXPECT_TRUE(log.contains("vehicle 2 is not available"));
}

} // namespace
} // namespace siren::test
