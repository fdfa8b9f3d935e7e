// The real window, renderer and UI under SDL's offscreen driver (no display needed): a scene is
// drawn, not blank, and what changes in the World changes on screen.
#include <gtest/gtest.h>

#include <SDL.h>
#include <cstdlib>
#include <fstream>
#include <set>
#include <unistd.h>

#include "app/desktop/DesktopWindow.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/app/desktop/WindowTestKit.h"

namespace siren::test {
namespace {

struct OffscreenRender : ::testing::Test {
    World world;
    DesktopWindow window;

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        WindowOptions o;
        o.width = 320;
        o.height = 180;
        o.vsync = false;
        o.assetRoot = SIREN_ASSETS;
        std::string error;
        if (!window.open(o, error)) GTEST_SKIP() << "no GL here: " << error;
        GameObject* cam = world.createObject("Camera");
        cam->addComponent<Camera>();
        cam->setPosition({0, 4, -12});
        cam->setRotation(eulerDegrees({15, 0, 0}));
        // Long enough that its corners are far off: fog must follow the pixel, not the corners.
        put("Ground", "box", "grass", {0, -0.5f, 20}, {60, 1, 3000});
        put("Car", "car_body", "police_white", {0, 0, 0}, {1, 1, 1});
    }
    void TearDown() override { window.close(); }
    MeshRenderer* put(const char* name, const char* model, const char* material, Vec3 at, Vec3 scale) {
        return placeModel(world, name, model, material, at, scale);
    }
    std::vector<uint8_t> frame() {
        window.drawFrame(world);
        std::vector<uint8_t> px;
        int w = 0, h = 0;
        EXPECT_TRUE(window.readFrame(px, w, h));
        EXPECT_EQ(w * h * 4, int(px.size()));
        return px;
    }
    static size_t differingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        size_t n = 0;
        for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
            if (std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 12) ++n;
        return n;
    }
};

TEST_F(OffscreenRender, ASceneIsDrawnWithSkyGroundAndCar) {
    auto px = frame();
    std::set<uint32_t> colours;
    for (size_t i = 0; i < px.size(); i += 4) colours.insert(uint32_t(px[i]) << 16 | uint32_t(px[i + 1]) << 8 | px[i + 2]);
    EXPECT_GT(colours.size(), 20u) << "a blank or flat frame";
    // Sky on top is bluish, the grass at the bottom greenish.
    const uint8_t* top = &px[(10 * 320 + 160) * 4];
    const uint8_t* bottom = &px[(170 * 320 + 20) * 4];
    EXPECT_GT(top[2], top[0]);
    EXPECT_GT(bottom[1], bottom[0]);
    EXPECT_GT(bottom[1], bottom[2]);
}

TEST_F(OffscreenRender, MaterialSwapsAndUiShowOnScreen) {
    auto before = frame();
    world.find("Car")->getComponent<MeshRenderer>()->materials[0] = "siren_red";
    auto swapped = frame();
    EXPECT_GT(differingPixels(before, swapped), 200u);

    GameObject* canvas = world.createObject("Canvas");
    canvas->addComponent<Canvas>();
    GameObject* fade = world.createObject("Fade", canvas);
    auto* r = fade->addComponent<UIRect>();
    r->anchorMin = {0, 0};
    r->anchorMax = {1, 1};
    r->size = {0, 0};
    fade->addComponent<Image>()->color = {0, 0, 0, 1};
    auto black = frame();
    EXPECT_LT(black[(90 * 320 + 160) * 4], 5);
    GameObject* label = world.createObject("Label", canvas);
    label->addComponent<UIRect>()->size = {1000, 300};
    auto* t = label->addComponent<Text>();
    t->text = "MISSION";
    t->fontSize = 120;
    auto withText = frame();
    EXPECT_GT(differingPixels(black, withText), 300u);
}

// A reduced-size view is drawn at the end of a frame and shown by the next one; a fresh frame (what
// screenshots use) shows the world as it is.
TEST_F(OffscreenRender, AReducedViewShowsAFrameLateUnlessAFreshOneIsAsked) {
    window.setRenderScale(0.5f);
    auto white = frame();
    MeshRenderer* car = world.find("Car")->getComponent<MeshRenderer>();
    car->materials[0] = "siren_red";
    auto late = frame();
    EXPECT_LT(differingPixels(white, late), 20u);
    auto red = frame();
    EXPECT_GT(differingPixels(white, red), 100u);

    car->materials[0] = "police_white";
    window.drawFrame(world, true);
    std::vector<uint8_t> fresh;
    int w = 0, h = 0;
    ASSERT_TRUE(window.readFrame(fresh, w, h));
    EXPECT_LT(differingPixels(white, fresh), 20u);
}

// The same shader text must build for Android's GLSL ES 3.00 (Mesa takes ES shaders on a desktop
// context through ARB_ES3_compatibility).
TEST_F(OffscreenRender, ShadersAlsoBuildAsGlslEs300) {
    Renderer es;
    std::string error;
    ASSERT_TRUE(es.init(SDL_GL_GetProcAddress, ShaderDialect::Es300, SIREN_ASSETS, error)) << error;
    es.render(world, 320, 180);
    std::vector<uint8_t> px;
    EXPECT_TRUE(es.readPixels(320, 180, px));
    es.shutdown();
}

TEST_F(OffscreenRender, ScreenshotsAreWrittenAsPng) {
    auto file = std::filesystem::temp_directory_path() / ("siren-offscreen-" + std::to_string(::getpid()) + ".png");
    std::string error;
    ASSERT_TRUE(window.saveScreenshot(world, file, error)) << error;
    std::ifstream in(file, std::ios::binary);
    char sig[8] = {};
    in.read(sig, 8);
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
    std::filesystem::remove(file);
    EXPECT_FALSE(window.saveScreenshot(world, "/proc/no/such/dir/x.png", error));
    EXPECT_NE(error.find("/proc/no/such/dir"), std::string::npos) << error;
}

} // namespace
} // namespace siren::test
