#pragma once
// The screens of every scene as a player meets them, for the tests that check each one (layout,
// touch targets): the scene as loaded, its panels each open over it, the driving HUD, and the
// longest texts the game writes into its labels.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/ui/ModalPanel.h"
#include "engine/ui/Text.h"
#include "game/GameRuntime.h"
#include "game/ProcessState.h"
#include "game/core/BestTimes.h"
#include "game/gameplay/Countdown.h"
#include "game/gameplay/DialogScript.h"
#include "game/gameplay/GamePlayManager.h"
#include "game/gameplay/LevelTables.h"

namespace siren::test {

inline const char* const kEveryScene[] = {"MainMenu", "ModeSelection", "LevelSelection", "VehicleSelection",
                                          "GamePlay", "CutScene"};

// One screen of a scene: how to bring it up from the scene as loaded.
struct Screen {
    std::string name;
    std::function<void(World&)> show;
};

inline GameObject* need(World& world, const char* path) {
    GameObject* o = world.find(path);
    EXPECT_NE(o, nullptr) << path;
    return o;
}

inline void setText(World& world, const char* path, const std::string& text) {
    if (GameObject* o = need(world, path)) o->getComponent<Text>()->text = text;
}

inline void runFrames(World& world, int n) {
    for (int k = 0; k < n; ++k) world.frame(InputState{}, 1.0f / 60);
}

inline void closeAllPanels(World& world) {
    for (ModalPanel* p : world.findObjectsOfType<ModalPanel>(true)) p->gameObject().setActive(false);
}

// The longest texts the game writes into these places, so each is checked at its widest.
inline void fillWorstCaseTexts(World& world, const std::string& scene) {
    if (scene == "GamePlay") {
        std::string longest;
        for (auto& [key, objective] : LevelTables::current().objectives())
            if (objective.size() > longest.size()) longest = objective;
        setText(world, "MainCanvas/ObjTxt", longest);
        setText(world, "Dialog/ObjectiveBox/ObjectiveText", longest);
        setText(world, "MainCanvas/TimerText", "10:00");
        setText(world, "MainCanvas/CoinBalance", "2147483647");
        setText(world, "MainCanvas/Speedometer", "320 km/h");
        setText(world, "MainCanvas/DistanceText", "12345 M");
        setText(world, "Panels/LevelFailPanel/FailReason",
                GamePlayManager::failReasonLine(FailReason::Water));
        std::string widestReward; // a doubled reward is the longest number the line shows
        for (auto& [level, reward] : LevelTables::current().rewards())
            if (reward.line(2 * reward.coins).size() > widestReward.size()) widestReward = reward.line(2 * reward.coins);
        setText(world, "Panels/LevelCompletePanel/CompletionRewardText", widestReward);
        const std::string longestTime = bestTimes::timeText(bestTimes::kLimitMilliseconds - 1);
        setText(world, "Panels/LevelCompletePanel/StarsText", bestTimes::starsText(3));
        setText(world, "Panels/LevelCompletePanel/RunTimeText", "Time " + longestTime);
        setText(world, "Panels/LevelCompletePanel/BestTimeText", "Best " + longestTime);
        setText(world, "Panels/LevelCompletePanel/NewBestText", "New best!");
        setText(world, "Panels/LevelUnavailablePanel/UnavailableReason",
                "Level 9999 cannot be played: it has no objective in " + std::string(LevelTables::kObjectivesFile) + ".");
        setText(world, "Captions/CaptionText", "[Mission complete]\n[Siren: yelp]");
        setText(world, "Dialog/StoryBox/StoryText", std::string(200, 'w').replace(50, 1, " ").replace(120, 1, " "));
    } else if (scene == "LevelSelection") {
        // Every level open, each with a record as long as a record can be.
        for (int level = 1; level <= 8; ++level) {
            const std::string path = "Canvas/Level" + std::to_string(level);
            need(world, (path + "/Lock").c_str())->setActive(false);
            setText(world, (path + "/Stars").c_str(), bestTimes::starsText(3));
            setText(world, (path + "/Best").c_str(), "Best " + bestTimes::timeText(bestTimes::kLimitMilliseconds - 1));
        }
    }
    if (scene != "CutScene" && scene != "GamePlay") {
        for (const char* path : {"Canvas/CoinBar/CoinText"})
            if (world.find(path)) setText(world, path, "2147483647");
    }
}

inline std::vector<Screen> screensOf(World& world, const std::string& scene) {
    std::vector<Screen> screens;
    screens.push_back({"screen", [](World& w) { closeAllPanels(w); }});
    if (scene == "GamePlay") {
        // The objective closed with OK while the count still runs: the HUD comes up under the digits.
        screens.push_back({"countdown over the driving HUD", [](World& w) {
                               closeAllPanels(w);
                               if (auto* dialog = w.findObjectOfType<DialogScript>()) dialog->hideDialogBox();
                               need(w, "CarControls")->setActive(true);
                               runFrames(w, 2); // the HUD aims the arrow and its distance label
                               EXPECT_TRUE(need(w, "Countdown/CountThree")->activeInHierarchy());
                           }});
        // After "Go!", as the countdown leaves it.
        screens.push_back({"driving HUD", [](World& w) {
                               closeAllPanels(w);
                               if (auto* count = w.findObjectOfType<Countdown>()) {
                                   count->test1();
                                   count->test2();
                                   count->startGame();
                               }
                               need(w, "MainCanvas")->setActive(true);
                               need(w, "CarControls")->setActive(true);
                               runFrames(w, 2);
                           }});
        screens.push_back({"countdown over the objective", [](World& w) {
                               closeAllPanels(w);
                               need(w, "Dialog/ObjectiveBox")->setActive(true);
                               need(w, "Countdown/CountThree")->setActive(true);
                           }});
    }
    if (scene == "VehicleSelection")
        screens.push_back({"a locked vehicle", [](World& w) {
                               closeAllPanels(w);
                               for (const char* p : {"Canvas/LockImage", "Canvas/PriceTag", "Canvas/UnlockButton"})
                                   need(w, p)->setActive(true);
                               need(w, "Canvas/SelectButton")->setActive(false);
                               setText(w, "Canvas/PriceTag/PriceText", "Price is 50000");
                           }});
    // Every panel of the scene, each open over the screen as the game opens it; the run's end panels
    // with the line a failed rewarded video leaves on them.
    for (ModalPanel* p : world.findObjectsOfType<ModalPanel>(true)) {
        Ref<GameObject> panel = p->gameObject().ref();
        std::string path = p->gameObject().path();
        bool endPanel = path == "Panels/LevelCompletePanel" || path == "Panels/LevelFailPanel";
        screens.push_back({"panel " + path, [panel, scene, endPanel](World& w) {
                               closeAllPanels(w);
                               if (scene == "GamePlay") need(w, "MainCanvas")->setActive(true);
                               for (GameObject* o = panel.get(); o; o = o->parent()) o->setActive(true);
                               if (scene == "GamePlay")
                                   setText(w, "Panels/RewardMessage", endPanel ? "No Reward At the Moment Or No Internet!" : "");
                           }});
    }
    if (scene == "GamePlay")
        screens.push_back({"rate panel over the completion panel", [](World& w) {
                               closeAllPanels(w);
                               need(w, "Panels/LevelCompletePanel")->setActive(true);
                               need(w, "Panels/RateUsPanel")->setActive(true);
                           }});
    return screens;
}

// Starts the game on `scene` (headless), fills in the longest texts and calls `check` with each
// screen of it brought up.
inline void forEachScreen(const std::string& scene, const std::function<void(World&, const Screen&)>& check) {
    resetProcessState();
    HeadlessPlatform platform;
    RuntimeOptions options;
    options.assetRoot = SIREN_ASSETS;
    options.dataDir = std::filesystem::temp_directory_path() / ("siren-screens-" + std::to_string(::getpid()) + scene);
    options.firstScene = scene;
    options.seed = 1;
    {
        GameRuntime runtime(platform, options);
        std::string error;
        ASSERT_TRUE(runtime.start(error)) << error;
        for (int k = 0; k < 3; ++k) runtime.step(InputState{}, 1.0f / 60);
        World& world = runtime.world();
        fillWorstCaseTexts(world, scene);
        for (const Screen& screen : screensOf(world, scene)) {
            screen.show(world);
            check(world, screen);
        }
        runtime.quit();
    }
    std::filesystem::remove_all(options.dataDir);
}

} // namespace siren::test
