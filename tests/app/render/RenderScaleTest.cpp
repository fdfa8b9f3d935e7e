// The render scale: how the automatic mode settles on slow and fast machines, and the setting
// that picks it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/render/RenderScaleController.h"
#include "app/settings/Settings.h"

namespace siren::test {
namespace {

// A machine where the drawing costs `fixedMs` plus `fillMs` for the full-size view, the fill part
// shrinking with the pixel count. Runs `frames` frames and counts the scale changes in the last half.
struct Machine {
    double fixedMs, fillMs;
    int changesLate = 0;
    void run(RenderScaleController& c, int frames) {
        for (int i = 0; i < frames; ++i) {
            float before = c.scale();
            c.frameCost(fixedMs + fillMs * double(before * before));
            if (i >= frames / 2 && c.scale() != before) ++changesLate;
        }
    }
};

TEST(RenderScaleController, AutomaticSettlesWhereTheCostFitsAndStaysThere) {
    struct Case {
        double fixedMs, fillMs;
        float startScale;
        float lo, hi; // where it must settle
    };
    const Case cases[] = {
        {1.0, 29.0, 1.0f, 0.5f, 0.55f},  // 2 slow cores: 30 ms at full size
        {1.0, 12.0, 1.0f, 0.8f, 0.85f},  // a little too slow
        {1.0, 4.0, 0.5f, 1.0f, 1.0f},    // headroom: climbs back to full size
        {1.0, 100.0, 1.0f, 0.5f, 0.5f},  // hopeless: the floor, no lower
        {8.5, 0.2, 0.5f, 0.5f, 1.0f},    // cost is not in the pixels: no swinging either way
    };
    for (const Case& k : cases) {
        RenderScaleController c(9.0);
        c.setFixed(k.startScale);
        c.setAutomatic();
        Machine m{k.fixedMs, k.fillMs};
        m.run(c, 4000);
        SCOPED_TRACE(testing::Message() << "fixed " << k.fixedMs << " ms, fill " << k.fillMs << " ms");
        EXPECT_GE(c.scale(), k.lo - 1e-4f);
        EXPECT_LE(c.scale(), k.hi + 1e-4f);
        EXPECT_EQ(m.changesLate, 0) << "the scale keeps swinging";
        double settled = k.fixedMs + k.fillMs * double(c.scale() * c.scale());
        if (c.scale() > RenderScaleController::kMinScale + 1e-4f) {
            EXPECT_LE(settled, c.budgetMs() * 1.1);
        }
    }
}

TEST(RenderScaleController, SlowFramesAreCutWithinAFewWindows) {
    RenderScaleController c(9.0);
    c.setAutomatic();
    Machine m{1.0, 29.0};
    m.run(c, 4 * RenderScaleController::kWindow);
    EXPECT_LE(c.scale(), 0.6f) << "a second and more of 30 ms frames before the scale comes down";
}

TEST(RenderScaleController, OneHitchInAWindowChangesNothing) {
    RenderScaleController c(9.0);
    c.setAutomatic();
    for (int i = 0; i < 10 * RenderScaleController::kWindow; ++i) c.frameCost(i % RenderScaleController::kWindow == 3 ? 200.0 : 6.0);
    EXPECT_EQ(c.scale(), 1.0f);
    c.frameCost(std::numeric_limits<double>::quiet_NaN());
    c.frameCost(-1);
    EXPECT_EQ(c.scale(), 1.0f);
}

TEST(RenderScaleController, FixedScalesAreClampedAndIgnoreFrameTimes) {
    const std::pair<float, float> cases[] = {{0.73f, 0.75f}, {0.1f, 0.5f}, {2.0f, 1.0f},
                                             {std::numeric_limits<float>::quiet_NaN(), 1.0f}, {0.5f, 0.5f}};
    for (auto [asked, got] : cases) {
        RenderScaleController c;
        c.setFixed(asked);
        for (int i = 0; i < 5 * RenderScaleController::kWindow; ++i) c.frameCost(100.0);
        EXPECT_FALSE(c.automatic());
        EXPECT_NEAR(c.scale(), got, 1e-5f) << "asked " << asked;
    }
}

TEST(RenderScaleSetting, AutoOrAFractionOfTheWindow) {
    struct Case {
        const char* value;
        bool automatic;
        float scale;
        bool problem;
    };
    const Case cases[] = {
        {R"("auto")", true, 1.0f, false}, {"0.75", false, 0.75f, false}, {"1", false, 1.0f, false},
        {"0.3", true, 1.0f, true},        {R"("half")", true, 1.0f, true}, {"true", true, 1.0f, true},
    };
    for (const Case& k : cases) {
        auto r = parseSettings(std::string(R"({ "display": { "renderScale": )") + k.value + " } }");
        SCOPED_TRACE(k.value);
        EXPECT_EQ(r.settings.display.autoRenderScale, k.automatic);
        EXPECT_FLOAT_EQ(r.settings.display.renderScale, k.scale);
        ASSERT_EQ(r.problems.size(), k.problem ? 1u : 0u);
        if (k.problem) {
            EXPECT_NE(r.problems[0].find("display.renderScale"), std::string::npos) << r.problems[0];
        }
    }
    Settings s;
    s.display.autoRenderScale = false;
    s.display.renderScale = 0.6f;
    auto back = parseSettings(settingsToJson(s));
    EXPECT_TRUE(back.problems.empty());
    EXPECT_FALSE(back.settings.display.autoRenderScale);
    EXPECT_FLOAT_EQ(back.settings.display.renderScale, 0.6f);
    EXPECT_TRUE(parseSettings(settingsToJson(Settings{})).settings.display.autoRenderScale);
}

} // namespace
} // namespace siren::test
