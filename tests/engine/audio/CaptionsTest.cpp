// Captions: what a player with captions on reads of the sounds, and only then; how long a line
// stays and how many; a CaptionView showing them.
#include <gtest/gtest.h>

#include "engine/EngineTypes.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Captions.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/SettingsService.h"
#include "engine/ui/CaptionView.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace siren::test {
namespace {

// Checks the way of a caption from a played sound or a direct call, through the world's Captions
// system, to the lines a player reads. The accessibility setting decides whether a line is taken
// in, and real time decides how long it stays. Tests switch the setting, add lines and run frames
// to let time pass, then read the lines or the view's text.
struct CaptionsTest : ::testing::Test {
    World world;
    MemorySettings settings;
    Captions* captions = nullptr;
    void SetUp() override {
        registerEngineTypes();
        world.makeCurrent();
        world.addSystem<SettingsAccess>(&settings);
        captions = world.addSystem<Captions>();
    }
    // Starts from default accessibility settings, so any other option set before is put back too.
    void captionsOn(bool on) {
        AccessibilitySettings a;
        a.captions = on;
        settings.setAccessibility(a);
    }
    // Adding 0.5 rounds to the nearest frame count, so 0.1 s gives 6 frames and float error can't
    // drop one.
    void seconds(float s) {
        for (int k = 0; k < int(s * 60 + 0.5f); ++k) world.frame(InputState{}, 1.0f / 60);
    }
    std::vector<std::string> shown() const { return captions->current(world.time().realtime); }
};

TEST_F(CaptionsTest, ASoundWithACaptionIsReadOnlyByAPlayerWithCaptionsOn) {
    auto* coin = world.createObject("Coin")->addComponent<AudioSource>();
    coin->clip = "coin";
    coin->caption = "[Coins]";
    coin->play();
    EXPECT_TRUE(shown().empty());
    captionsOn(true);
    coin->play();
    EXPECT_EQ(shown(), std::vector<std::string>{"[Coins]"});
    auto* quiet = world.createObject("Quiet")->addComponent<AudioSource>();
    quiet->play();
    EXPECT_EQ(shown().size(), 1u) << "a sound without a caption adds nothing";
}

TEST_F(CaptionsTest, LinesLastAWhileTheNewestTwoShowAndARepeatRenewsItsLine) {
    captionsOn(true);
    caption(world, "Three...");
    seconds(1);
    caption(world, "Two...");
    caption(world, "[Siren on]");
    EXPECT_EQ(shown(), (std::vector<std::string>{"Two...", "[Siren on]"}));
    caption(world, "Two...");
    EXPECT_EQ(shown(), (std::vector<std::string>{"[Siren on]", "Two..."})) << "renewed, not doubled";
    world.setTimeScale(0);
    // This stops 0.2 s before the limit, and the 0.4 s below passes it.
    seconds(float(Captions::kSeconds) - 0.2f);
    EXPECT_EQ(shown().size(), 2u) << "real time: a paused game still shows them";
    seconds(0.4f);
    EXPECT_TRUE(shown().empty());
}

TEST_F(CaptionsTest, TheViewShowsTheLinesAndItsBoxOnlyWithSome) {
    GameObject* o = world.createObject("CaptionText");
    auto* text = o->addComponent<Text>();
    auto* box = o->addComponent<Image>();
    o->addComponent<CaptionView>();
    // The view does its work during frames, so some must run before its text and box are read.
    seconds(0.1f);
    EXPECT_EQ(text->text, "");
    EXPECT_FALSE(box->enabled());
    captionsOn(true);
    caption(world, "Go!");
    caption(world, "[Coins]");
    seconds(0.1f);
    EXPECT_EQ(text->text, "Go!\n[Coins]");
    EXPECT_TRUE(box->enabled());
    // With the 0.1 s already run, the lines are now older than their limit.
    seconds(float(Captions::kSeconds));
    EXPECT_EQ(text->text, "");
    EXPECT_FALSE(box->enabled());
}

} // namespace
} // namespace siren::test
