// Every panel of every scene laid out at the window sizes players use, from 4:3 to 21:9: no two
// visible texts or buttons overlap unless one is a child of the other, none leaves the window, and
// every circle is as wide as it is tall. Texts are measured as they are drawn (the bundled font,
// wrapped and aligned), not by their rectangles. The text size and the UI scale are parameters of
// the check (kTextScales, kUiScales), so every size the player can choose is checked the same way.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <imgui.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/ui/UiDrawer.h"
#include "app/ui/UiLayout.h"
#include "app/ui/UiText.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/ModalPanel.h"
#include "engine/ui/Text.h"
#include "game/GameRuntime.h"
#include "game/ProcessState.h"
#include "game/gameplay/GamePlayManager.h"
#include "game/gameplay/LevelManager.h"
#include "game/gameplay/Minimap.h"

namespace siren::test {
namespace {

struct WindowSize {
    int w, h;
};
constexpr WindowSize kSizes[] = {{800, 600}, {1024, 768}, {1280, 720}, {1920, 1080}, {2560, 1080}, {3840, 2160}};
// The player's text sizes to check (1 = 100 %).
constexpr float kTextScales[] = {1.0f, 1.25f, 1.5f};
// The player's UI scales to check, each with every text size.
constexpr float kUiScales[] = {1.0f, 1.25f, 1.5f};

// What one visible text or button covers on the screen.
struct Box {
    float x0, y0, x1, y1;
    const GameObject* object;
    const char* kind;
};

bool related(const GameObject* a, const GameObject* b) {
    for (const GameObject* p = a; p; p = p->parent())
        if (p == b) return true;
    for (const GameObject* p = b; p; p = p->parent())
        if (p == a) return true;
    return false;
}

std::string describe(const Box& b) {
    std::ostringstream s;
    s << b.kind << " '" << b.object->path() << "' [" << b.x0 << ", " << b.y0 << " .. " << b.x1 << ", " << b.y1 << "]";
    return s.str();
}

// A circle: the "circle" picture, a rectangle rounded all the way (not a pill), or the minimap.
bool isCircle(const UiElement& e) {
    if (e.object && e.object->getComponent<Minimap>()) return true;
    if (!e.image || e.slider) return false;
    return e.image->sprite == "circle" || e.image->cornerRadius * 2 >= std::max(e.rect.w, e.rect.h) - 0.01f;
}

// The problems of one laid-out screen, one line each.
std::vector<std::string> layoutProblems(World& world, ImFont& font, WindowSize size, float textScale, float uiScale) {
    const float W = float(size.w), H = float(size.h);
    ScreenLayout screen = layoutScreen(world, W, H, UiSizes{textScale, uiScale, 0});
    const UiTransform& t = screen.transform;
    const std::vector<UiElement>& elements = screen.elements;
    std::vector<std::string> problems;
    std::vector<Box> boxes;
    constexpr float kSlack = 0.5f; // pixels: rounding, never a visible overlap
    for (const UiElement& e : elements) {
        if (e.blocked || e.dim) continue;
        const Vec2 a = t.toScreen({e.rect.x, e.rect.y}), b = t.toScreen({e.rect.x + e.rect.w, e.rect.y + e.rect.h});
        if (isCircle(e) && std::abs((b.x - a.x) - (b.y - a.y)) > kSlack)
            problems.push_back("circle '" + e.object->path() + "' is " + std::to_string(b.x - a.x) + " x " +
                               std::to_string(b.y - a.y) + " pixels");
        if (e.button) boxes.push_back({a.x, a.y, b.x, b.y, e.object, "button"});
        if (e.text) {
            TextBlock block = layoutElementText(font, e, t);
            if (!block.empty()) boxes.push_back({block.minX, block.minY, block.maxX, block.maxY, e.object, "text"});
        }
    }
    for (const Box& b : boxes)
        if (b.x0 < -kSlack || b.y0 < -kSlack || b.x1 > W + kSlack || b.y1 > H + kSlack)
            problems.push_back(describe(b) + " leaves the window");
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const Box &p = boxes[i], &q = boxes[j];
            bool overlap = std::min(p.x1, q.x1) - std::max(p.x0, q.x0) > kSlack &&
                           std::min(p.y1, q.y1) - std::max(p.y0, q.y0) > kSlack;
            if (overlap && !related(p.object, q.object)) problems.push_back(describe(p) + " overlaps " + describe(q));
        }
    return problems;
}

// One screen of a scene: how to bring it up from the scene as loaded.
struct Screen {
    std::string name;
    std::function<void(World&)> show;
};

GameObject* need(World& world, const char* path) {
    GameObject* o = world.find(path);
    EXPECT_NE(o, nullptr) << path;
    return o;
}

void setText(World& world, const char* path, const std::string& text) {
    if (GameObject* o = need(world, path)) o->getComponent<Text>()->text = text;
}

void closeAllPanels(World& world) {
    for (ModalPanel* p : world.findObjectsOfType<ModalPanel>(true)) p->gameObject().setActive(false);
}

// The longest texts the game writes into these places, so each is checked at its widest.
void fillWorstCaseTexts(World& world, const std::string& scene) {
    if (scene == "GamePlay") {
        const char* longest = LevelManager::objective(1, 8);
        setText(world, "MainCanvas/ObjTxt", longest);
        setText(world, "Dialog/ObjectiveBox/ObjectiveText", longest);
        setText(world, "MainCanvas/TimerText", "10:00");
        setText(world, "MainCanvas/CoinBalance", "2147483647");
        setText(world, "MainCanvas/Speedometer", "320 km/h");
        setText(world, "MainCanvas/DistanceText", "12345 M");
        setText(world, "Panels/LevelFailPanel/FailReason",
                GamePlayManager::failReasonLine(FailReason::Water));
        setText(world, "Panels/LevelCompletePanel/CompletionRewardText", "Reward Coin Given: 3000");
        setText(world, "Captions/CaptionText", "[Mission complete]\n[Siren: yelp]");
        setText(world, "Dialog/StoryBox/StoryText", std::string(200, 'w').replace(50, 1, " ").replace(120, 1, " "));
    } else if (scene != "CutScene") {
        for (const char* path : {"Canvas/CoinBar/CoinText"})
            if (world.find(path)) setText(world, path, "2147483647");
    }
}

std::vector<Screen> screensOf(World& world, const std::string& scene) {
    std::vector<Screen> screens;
    screens.push_back({"screen", [](World& w) { closeAllPanels(w); }});
    if (scene == "GamePlay") {
        screens.push_back({"driving HUD", [](World& w) {
                               closeAllPanels(w);
                               need(w, "MainCanvas")->setActive(true);
                               need(w, "CarControls")->setActive(true);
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

struct SceneLayout : ::testing::TestWithParam<const char*> {
    static inline ImFont* font = nullptr;

    static void SetUpTestSuite() {
        ImGui::CreateContext();
        font = loadUiFont();
        ImGui::GetIO().Fonts->Build();
    }
    static void TearDownTestSuite() { ImGui::DestroyContext(); }
};

TEST_P(SceneLayout, EveryPanelFitsEveryWindowShape) {
    const std::string scene = GetParam();
    resetProcessState();
    HeadlessPlatform platform;
    RuntimeOptions options;
    options.assetRoot = SIREN_ASSETS;
    options.dataDir = std::filesystem::temp_directory_path() / ("siren-layout-" + std::to_string(::getpid()) + scene);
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
            for (float uiScale : kUiScales)
                for (float textScale : kTextScales)
                    for (WindowSize size : kSizes)
                        for (const std::string& p : layoutProblems(world, *font, size, textScale, uiScale))
                            ADD_FAILURE() << scene << ", " << screen.name << ", " << size.w << "x" << size.h << ", UI "
                                          << int(uiScale * 100) << " %, text " << int(textScale * 100) << " %: " << p;
        }
        runtime.quit();
    }
    std::filesystem::remove_all(options.dataDir);
}

INSTANTIATE_TEST_SUITE_P(Scenes, SceneLayout,
                         ::testing::Values("MainMenu", "ModeSelection", "LevelSelection", "VehicleSelection",
                                           "GamePlay", "CutScene"));

} // namespace
} // namespace siren::test
