// OpenGL ES 3.0, as a phone draws: the window makes a real ES context (Mesa offers one under Xvfb
// and the offscreen driver), and fixed scenes come out the same through both APIs: a street with
// UI over it, and every feature of the renderer.
#include <gtest/gtest.h>

#include <SDL.h>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>

#include "app/desktop/DesktopWindow.h"
#include "app/render/GlApi.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/core/Log.h"
#include "tests/app/desktop/WindowTestKit.h"
#include "tests/app/render/FeatureScene.h"
#include "tests/engine/platform/EnvGuard.h"

namespace siren::test {
namespace {

// A city corner with a car, a translucent panel, rounded buttons and text over it.
void buildFixedScene(World& world) {
    GameObject* cam = world.createObject("Camera");
    cam->addComponent<Camera>();
    cam->setPosition({0, 4, -12});
    cam->setRotation(eulerDegrees({15, 0, 0}));
    placeModel(world, "Ground", "box", "grass", {0, -0.5f, 20}, {60, 1, 3000});
    placeModel(world, "Road", "box", "asphalt", {0, -0.45f, 20}, {8, 1, 3000});
    placeModel(world, "Block", "box", "building_1", {-9, 4, 14}, {6, 8, 6});
    placeModel(world, "Car", "car_body", "police_white", {0, 0, 0}, {1, 1, 1});
    GameObject* canvas = world.createObject("Canvas");
    canvas->addComponent<Canvas>();
    auto element = [&](const char* name, Vec2 offset, Vec2 size) { return placeUi(world, name, canvas, offset, size); };
    GameObject* panel = element("Panel", {80, 60}, {560, 240});
    auto* img = panel->addComponent<Image>();
    img->color = {0.05f, 0.1f, 0.16f, 0.75f};
    img->cornerRadius = 16;
    GameObject* title = element("Title", {100, 80}, {520, 80});
    auto* t = title->addComponent<Text>();
    t->text = "Mission Complete";
    t->fontSize = 56;
    t->color = {0.25f, 0.85f, 0.55f, 1};
    GameObject* button = element("Button", {240, 190}, {240, 80});
    auto* b = button->addComponent<Image>();
    b->color = {1, 1, 1, 1};
    b->cornerRadius = 12;
    auto* label = element("Label", {240, 190}, {240, 80})->addComponent<Text>();
    label->text = "Next Level";
    label->fontSize = 32;
    label->color = {0.05f, 0.1f, 0.16f, 1};
}

struct Frame {
    std::string version; // GL_VERSION of the context
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
};

// A scene drawn in a fresh window of one API, at a share of its pixels (the reduced view is drawn
// into its own target and filtered up).
Frame drawScene(bool gles, const std::function<void(World&)>& build, float renderScale = 1) {
    Frame f;
    DesktopWindow window;
    WindowOptions o;
    o.width = 640;
    o.height = 360;
    o.vsync = false;
    o.gles = gles;
    o.assetRoot = SIREN_ASSETS;
    std::string error;
    if (!window.open(o, error)) {
        ADD_FAILURE() << (gles ? "OpenGL ES: " : "OpenGL: ") << error;
        return f;
    }
    window.setRenderScale(renderScale);
    World world;
    world.makeCurrent();
    build(world);
    LogCapture log;
    window.drawFrame(world, true);
    const char* v = reinterpret_cast<const char*>(gl.GetString(GL_VERSION));
    f.version = v ? v : "";
    EXPECT_TRUE(window.readFrame(f.rgba, f.w, f.h));
    EXPECT_EQ(gl.GetError(), GLenum(GL_NO_ERROR)) << f.version;
    EXPECT_EQ(log.count("does not build"), 0) << f.version << ": every program builds";
    EXPECT_EQ(log.count("OpenGL error"), 0) << f.version;
    window.close();
    return f;
}

// The two pictures alike: a mean difference under one unit a channel and under 0.5 % of the
// pixels off by more than 8 (the two drivers round a little differently), and a picture with
// something in it.
void expectAlike(const Frame& desktop, const Frame& es) {
    EXPECT_EQ(desktop.version.rfind("OpenGL ES", 0), std::string::npos) << desktop.version;
    EXPECT_EQ(es.version.rfind("OpenGL ES", 0), 0u) << "not an ES context: " << es.version;
    ASSERT_EQ(desktop.w, es.w);
    ASSERT_EQ(desktop.h, es.h);
    ASSERT_EQ(desktop.rgba.size(), es.rgba.size());
    ASSERT_FALSE(es.rgba.empty());
    size_t differing = 0;
    std::set<uint32_t> colours;
    double total = 0;
    for (size_t i = 0; i + 3 < es.rgba.size(); i += 4) {
        int d = 0;
        for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(desktop.rgba[i + c]) - int(es.rgba[i + c])));
        total += d;
        if (d > 8) ++differing;
        colours.insert(uint32_t(es.rgba[i]) << 16 | uint32_t(es.rgba[i + 1]) << 8 | es.rgba[i + 2]);
    }
    const size_t pixels = es.rgba.size() / 4;
    EXPECT_GT(colours.size(), 60u) << "a flat picture proves nothing";
    EXPECT_LT(total / double(pixels), 1.0) << "mean difference in a channel";
    EXPECT_LT(differing, pixels / 200) << differing << " of " << pixels << " pixels differ by more than 8";
}

struct GlesRender : ::testing::Test {
    EnvGuard driver{{"SDL_VIDEODRIVER"}};
    void SetUp() override { setenv("SDL_VIDEODRIVER", "offscreen", 1); }
};

TEST_F(GlesRender, TheSameSceneDrawsAlikeThroughOpenGlAndOpenGlEs) {
    expectAlike(drawScene(false, buildFixedScene), drawScene(true, buildFixedScene));
}

// Every feature of the renderer (model files and their textures, the city's chunks and atlas,
// glows, light pools, blob shadows, particles, skid marks, the placeholder), in full and in the
// reduced view filtered up.
TEST_F(GlesRender, EveryFeatureOfTheRendererDrawsAlikeThroughBoth) {
    for (float scale : {1.0f, 0.5f}) {
        SCOPED_TRACE("render scale " + std::to_string(scale));
        expectAlike(drawScene(false, buildFeatureScene, scale), drawScene(true, buildFeatureScene, scale));
    }
}

} // namespace
} // namespace siren::test
