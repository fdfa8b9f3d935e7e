// Every panel of every scene laid out at the window sizes players use, from 4:3 to 21:9 and a tall phone: no two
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
#include "tests/app/ui/SceneScreens.h"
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
#include "game/gameplay/LevelTables.h"
#include "game/gameplay/Minimap.h"

namespace siren::test {
namespace {

struct WindowSize {
    int w, h;
};
constexpr WindowSize kSizes[] = {{800, 600}, {1024, 768}, {1280, 720}, {1920, 1080}, {2560, 1080}, {3840, 2160}, {720, 1280}};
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
            if (overlap && !relatedObjects(p.object, q.object)) problems.push_back(describe(p) + " overlaps " + describe(q));
        }
    return problems;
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
    forEachScreen(scene, [&](World& world, const Screen& screen) {
        for (float uiScale : kUiScales)
            for (float textScale : kTextScales)
                for (WindowSize size : kSizes)
                    for (const std::string& p : layoutProblems(world, *font, size, textScale, uiScale))
                        ADD_FAILURE() << scene << ", " << screen.name << ", " << size.w << "x" << size.h << ", UI "
                                      << int(uiScale * 100) << " %, text " << int(textScale * 100) << " %: " << p;
    });
}

INSTANTIATE_TEST_SUITE_P(Scenes, SceneLayout, ::testing::ValuesIn(kEveryScene));

} // namespace
} // namespace siren::test
