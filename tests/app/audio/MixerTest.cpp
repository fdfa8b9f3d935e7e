// The mixer against real SDL drivers: "disk" writes what was mixed to a file we can read back.
#include "app/audio/Mixer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "tests/app/audio/WavTestFiles.h"
#include "tests/app/settings/EnvGuard.h"
#include "tests/engine/prefs/TestFolder.h"

namespace siren {
namespace {

namespace fs = std::filesystem;
using test::EnvGuard;
using test::TestFolder;

struct Output {
    int channels = 2;
    std::vector<float> left, right;
    // Seconds between the first and the last sample louder than `threshold`.
    float audibleSeconds(int rate, float threshold = 0.01f) const {
        long first = -1, last = -1;
        for (size_t i = 0; i < left.size(); ++i)
            if (std::fabs(left[i]) > threshold) {
                if (first < 0) first = long(i);
                last = long(i);
            }
        return first < 0 ? 0 : float(last - first + 1) / float(rate);
    }
    static float peakOf(const std::vector<float>& v) {
        float p = 0;
        for (float x : v) p = std::max(p, std::fabs(x));
        return p;
    }
    float peak() const { return peakOf(left); }
};

struct MixerTest : ::testing::Test {
    TestFolder dir;
    EnvGuard env{{"SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE", "SDL_DISKAUDIODELAY"}};
    World world;
    Mixer mixer;

    void SetUp() override {
        world.makeCurrent();
        fs::create_directories(dir / "sounds");
        test::writeFile(dir / "sounds" / "beep.wav", test::wavBytes(test::sine(440, 0.2f, 22050, 0.5f), 22050));
        test::writeFile(dir / "sounds" / "hum.wav", test::wavBytes(test::sine(220, 0.1f, 22050, 0.5f), 22050));
    }
    bool openDisk() {
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", (dir / "out.raw").c_str(), 1);
        return mixer.open(dir / "sounds", MixerOptions{44100, 512});
    }
    AudioSource* source(const char* clip, float volume = 1) {
        auto* s = world.createObject(clip)->addComponent<AudioSource>();
        s->clip = clip;
        s->volume = volume;
        return s;
    }
    // Frames at the real pace the device plays at, as the desktop loop runs them.
    void run(float seconds) {
        using clock = std::chrono::steady_clock;
        const auto end = clock::now() + std::chrono::duration<float>(seconds);
        auto last = clock::now();
        while (clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            const auto now = clock::now();
            world.frame(InputState{}, std::chrono::duration<float>(now - last).count());
            last = now;
            mixer.update(world);
        }
    }
    Output closeAndRead() {
        Output o;
        o.channels = mixer.outputChannels();
        mixer.close();
        std::string bytes = TestFolder::read(dir / "out.raw");
        const size_t n = bytes.size() / sizeof(float);
        std::vector<float> all(n);
        std::memcpy(all.data(), bytes.data(), n * sizeof(float));
        for (size_t i = 0; i + size_t(o.channels) <= n; i += size_t(o.channels)) {
            o.left.push_back(all[i]);
            o.right.push_back(o.channels > 1 ? all[i + 1] : all[i]);
        }
        return o;
    }
};

TEST_F(MixerTest, PlayedClipIsInTheOutputAtItsVolumeAndEndsTheSource) {
    ASSERT_TRUE(openDisk());
    ASSERT_NE(mixer.clip("beep"), nullptr);
    auto* s = source("beep", 0.5f);
    // Only the mixer can end it now: the headless timing would wait 100 s.
    EXPECT_NEAR(AudioSource::clipLength("beep"), 0.2f, 1e-3f);
    AudioSource::setClipLength("beep", 100);
    run(0.05f);
    s->play();
    for (int i = 0; i < 100 && s->isPlaying(); ++i) run(0.02f);
    EXPECT_FALSE(s->isPlaying()) << "the mixer did not mark the finished voice";
    run(0.05f);
    Output out = closeAndRead();
    EXPECT_NEAR(out.audibleSeconds(44100), 0.2f, 0.02f);
    EXPECT_NEAR(out.peak(), 0.25f, 0.02f);
}

TEST_F(MixerTest, PlayAgainRestartsTheClip) {
    ASSERT_TRUE(openDisk());
    auto* s = source("beep");
    AudioSource::setClipLength("beep", 100);
    s->play();
    run(0.1f);
    s->play(); // from the top, not a second voice on top of the first
    for (int i = 0; i < 100 && s->isPlaying(); ++i) run(0.02f);
    EXPECT_EQ(mixer.playingVoices(), 0);
    Output out = closeAndRead();
    EXPECT_GT(out.audibleSeconds(44100), 0.25f);
    EXPECT_LT(out.audibleSeconds(44100), 0.5f);
    EXPECT_LT(out.peak(), 0.55f); // one voice at a time
}

TEST_F(MixerTest, MuteVolumeAndMasterSilenceIt) {
    const struct {
        const char* name;
        bool mute;
        float volume, master;
        bool focusMuted;
    } cases[] = {
        {"muted source", true, 1, 1, false},
        {"volume 0", false, 0, 1, false},
        {"master 0", false, 1, 0, false},
        {"window lost focus", false, 1, 1, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the device opens: the settings are read before the sound starts.
        mixer.setVolumes(c.master, 1, 1);
        mixer.setFocusMuted(c.focusMuted);
        ASSERT_TRUE(openDisk());
        auto* s = source("beep", c.volume);
        s->mute = c.mute;
        s->play();
        run(0.3f);
        EXPECT_FALSE(s->isPlaying());
        Output out = closeAndRead();
        EXPECT_GT(out.left.size(), 4410u);
        EXPECT_EQ(out.audibleSeconds(44100, 1e-4f), 0);
        world.destroy(&s->gameObject());
        mixer.setVolumes(1, 1, 1);
        mixer.setFocusMuted(false);
    }
}

TEST_F(MixerTest, LoopPlaysUntilStoppedAndPitchIsHonoured) {
    ASSERT_TRUE(openDisk());
    auto* s = source("hum");
    s->loop = true;
    s->pitch = 2;
    s->play();
    run(0.4f);
    EXPECT_TRUE(s->isPlaying());
    s->stop();
    run(0.2f);
    Output out = closeAndRead();
    // A 0.1 s clip looping: several times its length, then silence after the stop (loose bounds:
    // the disk driver keeps real time only roughly on a loaded machine).
    EXPECT_GT(out.audibleSeconds(44100), 0.25f);
    EXPECT_LT(out.audibleSeconds(44100), 0.55f);
    // Twice the pitch: 440 Hz instead of 220, counted by zero crossings while it sounds.
    size_t first = 0, last = 0;
    for (size_t i = 0; i < out.left.size(); ++i)
        if (std::fabs(out.left[i]) > 0.01f) {
            if (!first) first = i;
            last = i;
        }
    ASSERT_GT(last, first + 4410);
    EXPECT_LT(last + 441, out.left.size()) << "still sounding after the stop";
    int crossings = 0;
    for (size_t i = first + 1; i <= last; ++i) crossings += (out.left[i] >= 0) != (out.left[i - 1] >= 0);
    const float hz = crossings / 2.0f / (float(last - first) / 44100);
    EXPECT_NEAR(hz, 440, 40);
}

TEST_F(MixerTest, SpatialSourceFallsOffWithDistanceAndSitsOnItsSide) {
    ASSERT_TRUE(openDisk());
    world.createObject("Camera")->addComponent<Camera>(); // at the origin, facing +Z, right is +X
    auto* s = source("beep");
    s->spatial = true;
    s->gameObject().setPosition({40, 0, 0}); // ten times the full-volume distance, to the right
    s->play();
    for (int i = 0; i < 100 && s->isPlaying(); ++i) run(0.02f);
    Output out = closeAndRead();
    ASSERT_EQ(out.channels, 2);
    EXPECT_NEAR(Output::peakOf(out.right), 0.05f, 0.01f);
    EXPECT_NEAR(Output::peakOf(out.left), 0.015f, 0.005f);
}

TEST_F(MixerTest, DestroyedSourceStopsItsVoice) {
    ASSERT_TRUE(openDisk());
    auto* s = source("hum");
    s->loop = true;
    s->play();
    run(0.1f);
    EXPECT_EQ(mixer.playingVoices(), 1);
    world.destroy(&s->gameObject());
    run(0.1f);
    EXPECT_EQ(mixer.playingVoices(), 0);
}

TEST_F(MixerTest, MissingClipIsReportedOnceAndPlaysSilent) {
    ASSERT_TRUE(openDisk());
    LogCapture log;
    auto* a = source("nosuchclip");
    auto* b = source("nosuchclip");
    a->play();
    b->play();
    run(0.1f);
    EXPECT_EQ(log.count("no clip 'nosuchclip'"), 1);
}

TEST_F(MixerTest, NoDeviceLeavesTheGameRunningSilent) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    LogCapture log;
    EXPECT_FALSE(mixer.open(dir / "sounds"));
    EXPECT_FALSE(mixer.isOpen());
    EXPECT_EQ(log.count("without sound"), 1);
    AudioSource::setClipLength("beep", 0.2f);
    auto* s = source("beep");
    s->play();
    mixer.setVolumes(1, 1, 1);
    mixer.setFocusMuted(true);
    run(0.3f); // headless timing ends the clip
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(MixerTest, DummyDriverOpensAndPlaysIntoNothing) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(mixer.open(dir / "sounds"));
    auto* s = source("hum");
    s->loop = true;
    s->play();
    run(0.05f);
    EXPECT_EQ(mixer.playingVoices(), 1);
}

} // namespace
} // namespace siren
