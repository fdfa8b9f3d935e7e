// The mixer on the test's own clock: opened without a device, each game frame of 1/60 s is followed
// by exactly 1/60 s of rendered output, so what must be silent is checked sample for sample and
// nothing waits for a sound card. Two tests open real SDL drivers: "disk" (what the device played,
// read back from a file) and "dummy".
#include "app/audio/Mixer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <thread>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "tests/app/audio/WavTestFiles.h"
#include "tests/engine/platform/EnvGuard.h"
#include "tests/engine/prefs/TestFolder.h"

namespace siren {
namespace {

namespace fs = std::filesystem;
using test::EnvGuard;
using test::TestFolder;

constexpr int kMixRate = 44100;
constexpr int kFramesPerStep = kMixRate / 60;

struct Output {
    std::vector<float> left, right;
    // Seconds between the first and the last sample louder than `threshold`.
    float audibleSeconds(float threshold = 0.01f) const {
        long first = -1, last = -1;
        for (size_t i = 0; i < left.size(); ++i)
            if (std::fabs(left[i]) > threshold) {
                if (first < 0) first = long(i);
                last = long(i);
            }
        return first < 0 ? 0 : float(last - first + 1) / float(kMixRate);
    }
    static float peakOf(const std::vector<float>& v) {
        float p = 0;
        for (float x : v) p = std::max(p, std::fabs(x));
        return p;
    }
    float peak() const { return peakOf(left); }
    // Hz of the left channel between two sample indices, by its zero crossings.
    float frequencyBetween(size_t from, size_t to) const {
        int crossings = 0;
        for (size_t i = from + 1; i <= to && i < left.size(); ++i) crossings += (left[i] >= 0) != (left[i - 1] >= 0);
        return crossings / 2.0f / (float(to - from) / kMixRate);
    }
};

struct MixerTest : ::testing::Test {
    TestFolder dir;
    EnvGuard env{{"SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE", "SDL_DISKAUDIODELAY"}};
    World world;
    Mixer mixer;
    Output out;

    void SetUp() override {
        world.makeCurrent();
        fs::create_directories(dir / "sounds");
        test::writeFile(dir / "sounds" / "beep.wav", test::wavBytes(test::sine(440, 0.2f, 22050, 0.5f), 22050));
        test::writeFile(dir / "sounds" / "hum.wav", test::wavBytes(test::sine(220, 0.1f, 22050, 0.5f), 22050));
    }
    void openRendered() { mixer.openWithoutDevice(dir / "sounds", kMixRate); }
    AudioSource* source(const char* clip, float volume = 1) {
        auto* s = world.createObject(clip)->addComponent<AudioSource>();
        s->clip = clip;
        s->volume = volume;
        return s;
    }
    // Game frames of 1/60 s, each followed by the mixer's look at the sources and 1/60 s of output;
    // `each` runs before each frame.
    void run(float seconds, const std::function<void()>& each = {}) {
        std::vector<float> block(size_t(kFramesPerStep) * 2);
        for (int i = 0, n = int(std::lround(seconds * 60)); i < n; ++i) {
            if (each) each();
            world.frame(InputState{}, 1.0f / 60.0f);
            mixer.update(world);
            if (mixer.hasDevice() || !mixer.isOpen()) continue;
            mixer.render(block.data(), kFramesPerStep);
            for (size_t k = 0; k < block.size(); k += 2) {
                out.left.push_back(block[k]);
                out.right.push_back(block[k + 1]);
            }
        }
    }
};

TEST_F(MixerTest, PlayedClipIsInTheOutputAtItsVolumeAndEndsTheSource) {
    openRendered();
    ASSERT_NE(mixer.clip("beep"), nullptr);
    auto* s = source("beep", 0.5f);
    // Only the mixer can end it now: the headless timing would wait 100 s.
    EXPECT_NEAR(AudioSource::clipLength("beep"), 0.2f, 1e-3f);
    AudioSource::setClipLength("beep", 100);
    run(0.05f);
    s->play();
    run(0.3f);
    EXPECT_FALSE(s->isPlaying()) << "the mixer did not mark the finished voice";
    EXPECT_NEAR(out.audibleSeconds(), 0.2f, 0.005f);
    EXPECT_NEAR(out.peak(), 0.25f, 0.01f);
}

TEST_F(MixerTest, PlayAgainRestartsTheClip) {
    openRendered();
    auto* s = source("beep");
    AudioSource::setClipLength("beep", 100);
    s->play();
    run(0.1f);
    s->play(); // from the top, not a second voice on top of the first
    run(0.3f);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(mixer.playingVoices(), 0);
    EXPECT_NEAR(out.audibleSeconds(), 0.3f, 0.01f);
    EXPECT_LT(out.peak(), 0.52f); // one voice at a time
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
        // Set before the mixer opens: the settings are read before the sound starts.
        mixer.setVolumes(c.master, 1, 1);
        mixer.setFocusMuted(c.focusMuted);
        openRendered();
        out = {};
        auto* s = source("beep", c.volume);
        s->mute = c.mute;
        s->play();
        run(0.3f);
        EXPECT_FALSE(s->isPlaying());
        EXPECT_EQ(out.left.size(), size_t(18 * kFramesPerStep));
        EXPECT_EQ(out.audibleSeconds(1e-6f), 0);
        world.destroy(&s->gameObject());
        mixer.setVolumes(1, 1, 1);
        mixer.setFocusMuted(false);
    }
}

TEST_F(MixerTest, LoopPlaysUntilStoppedAndPitchIsHonoured) {
    openRendered();
    auto* s = source("hum");
    s->loop = true;
    s->pitch = 2;
    s->play();
    run(0.4f);
    EXPECT_TRUE(s->isPlaying());
    s->stop();
    run(0.2f);
    // A 0.1 s clip looping for 0.4 s, then a fade of a few milliseconds after the stop.
    EXPECT_NEAR(out.audibleSeconds(), 0.4f, 0.02f);
    // Twice the pitch: 440 Hz instead of 220, counted by zero crossings while it sounds.
    size_t first = 0, last = 0;
    for (size_t i = 0; i < out.left.size(); ++i)
        if (std::fabs(out.left[i]) > 0.01f) {
            if (!first) first = i;
            last = i;
        }
    ASSERT_GT(last, first + 4410);
    EXPECT_NEAR(out.frequencyBetween(first, last), 440, 10);
}

TEST_F(MixerTest, SpatialSourceFallsOffWithDistanceAndSitsOnItsSide) {
    openRendered();
    world.createObject("Camera")->addComponent<Camera>(); // at the origin, facing +Z, right is +X
    auto* s = source("beep");
    s->spatial = true;
    s->gameObject().setPosition({40, 0, 0}); // ten times the full-volume distance, to the right
    s->play();
    run(0.3f);
    EXPECT_NEAR(Output::peakOf(out.right), 0.05f, 0.005f);
    EXPECT_NEAR(Output::peakOf(out.left), 0.015f, 0.003f);
}

// Past kNear metres a 3D source falls off as kNear / distance, fades out over the last fifth of its
// range and is silent from there on; a range past the mixer's own 150 m counts as 150 m.
TEST_F(MixerTest, SpatialSourceFadesOutAtTheEndOfItsRange) {
    struct Row {
        float range, distance, gain;
    };
    openRendered();
    world.createObject("Camera")->addComponent<Camera>();
    auto* s = source("hum");
    s->spatial = true;
    s->loop = true;
    s->play();
    for (Row r : {Row{40, 2, 1}, Row{40, 20, 0.2f}, Row{40, 36, 4.0f / 36 * 0.5f}, Row{40, 40, 0}, Row{40, 80, 0},
                  Row{1000, 140, 4.0f / 140 / 3}, Row{1000, 160, 0}}) {
        SCOPED_TRACE(testing::Message() << r.range << " m range, " << r.distance << " m away");
        s->maxDistance = r.range;
        s->gameObject().setPosition({0, 0, r.distance});
        run(1.0f / 60);
        const std::optional<VoiceParams> heard = mixer.heardAs(*s);
        ASSERT_TRUE(heard);
        EXPECT_NEAR(heard->gain, r.gain, 1e-4f);
    }
}

// While the world's clock stands still (the game paused) its 3D sounds are silent and the others,
// the menus' and the music, go on; both are heard again when it runs.
TEST_F(MixerTest, ThreeDSoundsFallSilentWhileTheWorldStandsStill) {
    openRendered();
    world.createObject("Camera")->addComponent<Camera>();
    auto* world3d = source("hum");
    world3d->spatial = true;
    world3d->loop = true;
    world3d->gameObject().setPosition({0, 0, 2});
    auto* menu = source("beep");
    menu->loop = true;
    world3d->play();
    menu->play();
    for (float scale : {1.0f, 0.0f, 1.0f}) {
        SCOPED_TRACE(scale);
        world.setTimeScale(scale);
        run(1.0f / 60);
        ASSERT_TRUE(mixer.heardAs(*world3d) && mixer.heardAs(*menu));
        EXPECT_EQ(mixer.heardAs(*world3d)->gain, scale > 0 ? 1.0f : 0.0f);
        EXPECT_EQ(mixer.heardAs(*menu)->gain, 1.0f);
    }
}

// A 3D source driving past the listener sounds a little higher while it comes and a little lower
// once it has passed: half the real shift, never more than 8% (a car at 80 m/s is held to that),
// and none for a source at rest.
TEST_F(MixerTest, ASourcePassingByIsPitchedUpThenDown) {
    struct Row {
        float speed, shift;
    };
    for (Row r : {Row{0, 0}, Row{30, 0.5f * 30 / 343}, Row{80, 0.08f}}) {
        SCOPED_TRACE(r.speed);
        openRendered();
        out = {};
        GameObject* cam = world.createObject("Camera");
        cam->addComponent<Camera>(); // at the origin, facing +Z
        auto* s = source("hum");
        s->spatial = true;
        s->loop = true;
        // Along x, 5 m in front of the listener; at rest it stands 40 m off to the left.
        const float from = r.speed > 0 ? -r.speed * 2 : -40;
        s->gameObject().setPosition({from, 0, 5});
        s->play();
        float t = 0;
        run(4, [&] {
            s->gameObject().setPosition({from + r.speed * t, 0, 5});
            t += 1.0f / 60;
        });
        // Coming: from 0.5 s (the heard pitch has settled) to 1.5 s; going: from 2.5 s to 3.5 s.
        const float coming = out.frequencyBetween(size_t(0.5f * kMixRate), size_t(1.5f * kMixRate));
        const float going = out.frequencyBetween(size_t(2.5f * kMixRate), size_t(3.5f * kMixRate));
        EXPECT_NEAR(coming / 220, 1 + r.shift, 0.012f);
        EXPECT_NEAR(going / 220, 1 - r.shift, 0.012f);
        world.destroy(cam);
        world.destroy(&s->gameObject());
        mixer.close();
    }
}

TEST_F(MixerTest, DestroyedSourceStopsItsVoice) {
    openRendered();
    auto* s = source("hum");
    s->loop = true;
    s->play();
    run(0.1f);
    EXPECT_EQ(mixer.playingVoices(), 1);
    world.destroy(&s->gameObject());
    run(0.1f);
    EXPECT_EQ(mixer.playingVoices(), 0);
    EXPECT_EQ(Output::peakOf({out.left.end() - kFramesPerStep, out.left.end()}), 0);
}

TEST_F(MixerTest, ForgottenSourcesFallSilentAndStartAfreshWhenTheyPlayOn) {
    openRendered();
    auto* s = source("hum");
    s->loop = true;
    s->play();
    run(0.1f);
    mixer.forgetSources(); // what a restart does: the old World's voices end
    std::vector<float> block(size_t(kFramesPerStep) * 2);
    for (int i = 0; i < 3; ++i) mixer.render(block.data(), kFramesPerStep); // the fade
    EXPECT_EQ(mixer.playingVoices(), 0);
    run(0.1f); // a source still playing is one of a new World: it gets a voice of its own
    EXPECT_EQ(mixer.playingVoices(), 1);
}

TEST_F(MixerTest, MissingClipIsReportedOnceAndPlaysSilent) {
    openRendered();
    LogCapture log;
    auto* a = source("nosuchclip");
    auto* b = source("nosuchclip");
    a->play();
    b->play();
    run(0.1f);
    EXPECT_EQ(log.count("no clip 'nosuchclip'"), 1);
    EXPECT_EQ(out.peak(), 0);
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

TEST_F(MixerTest, DiskDriverPlaysTheMixThroughTheDevice) {
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", (dir / "out.raw").c_str(), 1);
    ::setenv("SDL_DISKAUDIODELAY", "1", 1); // 1 ms a buffer: the device runs ahead of real time
    ASSERT_TRUE(mixer.open(dir / "sounds", MixerOptions{kMixRate, 512}));
    ASSERT_TRUE(mixer.hasDevice());
    auto* s = source("beep", 0.5f);
    AudioSource::setClipLength("beep", 100);
    s->play();
    // Waits for the device to have played the clip (the mixer then marks the source finished).
    for (int i = 0; i < 2000 && s->isPlaying(); ++i) {
        run(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(s->isPlaying()) << "the device never finished the clip";
    const int channels = mixer.outputChannels();
    mixer.close();
    std::string bytes = TestFolder::read(dir / "out.raw");
    std::vector<float> all(bytes.size() / sizeof(float));
    std::memcpy(all.data(), bytes.data(), all.size() * sizeof(float));
    for (size_t i = 0; i + size_t(channels) <= all.size(); i += size_t(channels)) out.left.push_back(all[i]);
    EXPECT_NEAR(out.audibleSeconds(), 0.2f, 0.005f);
    EXPECT_NEAR(out.peak(), 0.25f, 0.01f);
}

TEST_F(MixerTest, DummyDriverOpensAndPlaysIntoNothing) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(mixer.open(dir / "sounds"));
    auto* s = source("hum");
    s->loop = true;
    s->play();
    run(1.0f / 60);
    EXPECT_EQ(mixer.playingVoices(), 1);
}

} // namespace
} // namespace siren
