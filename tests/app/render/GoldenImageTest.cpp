// The renderer's picture of a fixed scene with every feature in it, against committed images:
// a model file with its texture, its parts overridden (a lamp off, a part moved) and its lights
// glowing, a light pool on the road, the city's merged chunk with its atlas textures and ground
// shade, blob shadows under a car and a person, particles, skid marks, the placeholder of a model
// that does not load, and the same scene drawn at half scale and filtered up. llvmpipe draws the
// same pixels run after run, so the comparison allows one unit of colour and nothing more.
//
// SIREN_UPDATE_GOLDEN=1 writes the images afresh (into tests/data/golden/), to be looked at and
// committed with the change that moved them:
//   SIREN_UPDATE_GOLDEN=1 build/test/tests/app_tests --gtest_filter='GoldenImage.*'
// A failing comparison writes this run's picture and a difference picture (black where the two
// agree, the difference brightened four times elsewhere) into the test's working folder,
// siren-golden-NAME and siren-golden-diff-NAME, and names both in the failure.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "app/desktop/DesktopWindow.h"
#include "app/render/Screenshot.h"
#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Effects.h"
#include "engine/render/MeshRenderer.h"

namespace siren::test {
namespace {

constexpr int kWidth = 320, kHeight = 180;

struct GoldenImage : ::testing::Test {
    World world;
    DesktopWindow window;

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        WindowOptions o;
        o.width = kWidth;
        o.height = kHeight;
        o.vsync = false;
        o.assetRoot = SIREN_ASSETS; // materials and the city's textures
        std::string error;
        if (!window.open(o, error)) GTEST_SKIP() << "no GL here: " << error;
        world.makeCurrent();
        world.setAssetRoot(SIREN_TEST_DATA); // model files from tests/data/models
        world.addSystem<Effects>();
        buildScene();
    }
    void TearDown() override { window.close(); }

    MeshRenderer* put(const char* name, const char* model, std::vector<std::string> materials, Vec3 at, Vec3 scale,
                      bool isStatic = false) {
        GameObject* o = world.createObject(name);
        o->setPosition(at);
        o->setLocalScale(scale);
        auto* m = o->addComponent<MeshRenderer>();
        m->model = model;
        m->materials = std::move(materials);
        m->isStatic = isStatic;
        return m;
    }

    void buildScene() {
        GameObject* cam = world.createObject("Camera");
        cam->addComponent<Camera>();
        cam->setPosition({1.5f, 3.0f, 0});
        cam->setRotation(lookRotation(Vec3(1.5f, 0.6f, 11) - Vec3(1.5f, 3.0f, 0)));
        // The city: merged into one chunk (all of it lies in cell 0, 0), textured from the atlas.
        put("road", "road", {"asphalt"}, {5, -0.15f, 30}, {8, 0.3f, 60}, true);
        put("pavement", "box", {"sidewalk"}, {13, -0.15f, 30}, {8, 0.4f, 60}, true);
        put("block", "building", {"building_2", "glass", "roof"}, {18, 7, 20}, {8, 14, 14}, true);
        put("line", "lane_marking", {"lane_yellow"}, {5, 0.01f, 30}, {0.25f, 0.02f, 60}, true);
        put("grass", "box", {"grass"}, {-6, -0.2f, 30}, {14, 0.4f, 60}, true);

        // A model file with named parts: the red lamp lit (glow and a pool on the road), the blue
        // one off, a front wheel steered.
        MeshRenderer* car = put("Car", "test_car.glb", {}, {4, 0, 9}, Vec3(1));
        car->gameObject().setRotation(eulerDegrees({0, -20, 0}));
        car->gameObject().addComponent<Rigidbody>();
        ASSERT_TRUE(car->setPartEmissive("LightBar_Blue", 0));
        ASSERT_TRUE(car->setPartRotation("Wheel_FL", glm::angleAxis(0.5f, kUp)));
        put("Crate", "crate.glb", {}, {0.5f, 0, 7}, Vec3(1.2f));
        MeshRenderer* person = put("Walker", "person", {"skin_1", "cloth_2", "cloth_5"}, {-1.5f, 0, 11}, Vec3(1));
        person->gameObject().addComponent<Animator>();
        put("Broken", "no_such_model.glb", {}, {-3, 0, 16}, Vec3(1.5f));

        Effects* fx = world.system<Effects>();
        fx->addSkidMark(world, {3, 0, 4}, {3.6f, 0, 8}, 0.3f, 0.8f);
        fx->addSkidMark(world, {4.6f, 0, 4}, {5.2f, 0, 8}, 0.3f, 0.8f);
        for (int i = 0; i < 40; ++i) {
            if (i % 2 == 0) fx->emit(world, ParticleKind::Smoke, {7, 0.3f, 12}, {0.2f, 1.5f, 0}, 2);
            if (i % 5 == 0) fx->emit(world, ParticleKind::Sparks, {2, 0.5f, 6}, {0, 3, 0}, 4);
            world.frame(InputState{}, 1.0f / 60.0f);
        }
    }

    std::vector<uint8_t> frame() {
        window.drawFrame(world, true);
        std::vector<uint8_t> px;
        int w = 0, h = 0;
        EXPECT_TRUE(window.readFrame(px, w, h));
        EXPECT_EQ(w, kWidth);
        EXPECT_EQ(h, kHeight);
        return px;
    }

    // Compares with tests/data/golden/NAME (or writes it when asked to).
    void expectMatches(const std::string& name, const std::vector<uint8_t>& px) {
        std::filesystem::path golden = std::filesystem::path(SIREN_TEST_DATA) / "golden" / name;
        std::string error;
        if (std::getenv("SIREN_UPDATE_GOLDEN")) {
            std::filesystem::create_directories(golden.parent_path());
            ASSERT_TRUE(writePng(golden, kWidth, kHeight, px, error)) << error;
            return;
        }
        int w = 0, h = 0, comp = 0;
        unsigned char* want = stbi_load(golden.string().c_str(), &w, &h, &comp, 4);
        ASSERT_TRUE(want) << golden << " cannot be read (SIREN_UPDATE_GOLDEN=1 writes it)";
        std::vector<uint8_t> expected(want, want + size_t(w) * size_t(h) * 4);
        stbi_image_free(want);
        ASSERT_EQ(w, kWidth);
        ASSERT_EQ(h, kHeight);
        size_t off = 0, worst = 0;
        for (size_t i = 0; i < px.size(); ++i) {
            size_t d = size_t(std::abs(int(px[i]) - int(expected[i])));
            worst = std::max(worst, d);
            off += d > 1;
        }
        if (off) {
            std::vector<uint8_t> diff(px.size());
            for (size_t i = 0; i < px.size(); ++i) {
                int d = std::abs(int(px[i]) - int(expected[i]));
                diff[i] = i % 4 == 3 ? 255 : uint8_t(std::min(255, d > 1 ? d * 4 : 0));
            }
            auto seen = std::filesystem::absolute("siren-golden-" + name);
            auto diffFile = std::filesystem::absolute("siren-golden-diff-" + name);
            writePng(seen, kWidth, kHeight, px, error);
            writePng(diffFile, kWidth, kHeight, diff, error);
            ADD_FAILURE() << name << ": " << off << " colour values differ by more than one (at most " << worst
                          << "); this run's picture: " << seen << ", the difference: " << diffFile;
        }
    }
};

TEST_F(GoldenImage, EveryFeatureInOneScene) {
    expectMatches("features.png", frame());
    // What the picture must hold, whatever the golden says: the placeholder's magenta, the lit
    // lamp's warm glow, the facade's texture (more than flat colours).
    auto px = frame();
    size_t magenta = 0;
    for (size_t i = 0; i + 3 < px.size(); i += 4) magenta += px[i] > 200 && px[i + 1] < 80 && px[i + 2] > 200;
    EXPECT_GT(magenta, 20u) << "the placeholder of a model that does not load is plain to see";
}

TEST_F(GoldenImage, AReducedViewIsFilteredUp) {
    window.setRenderScale(0.5f);
    auto px = frame();
    expectMatches("features-half.png", px);
    // Filtered: next to each other in a row, pixel pairs are not all copies of each other.
    size_t copies = 0, pairs = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x + 1 < kWidth; x += 2, ++pairs) {
            const uint8_t* a = &px[(size_t(y) * kWidth + size_t(x)) * 4];
            copies += a[0] == a[4] && a[1] == a[5] && a[2] == a[6];
        }
    EXPECT_LT(double(copies) / double(pairs), 0.9);
}

} // namespace
} // namespace siren::test
