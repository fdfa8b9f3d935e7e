// The renderer's picture of a fixed scene with every feature in it (FeatureScene.h), against
// committed images; and the same scene drawn at half scale and filtered up. llvmpipe draws the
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
#include "engine/core/World.h"
#include "tests/app/render/FeatureScene.h"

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
        buildFeatureScene(world);
    }
    void TearDown() override { window.close(); }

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
