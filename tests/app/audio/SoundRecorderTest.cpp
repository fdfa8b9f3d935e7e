// The recorder on its own: frames in, a float WAV out at the mixer's rate, the settings' volumes
// applied, and errors that name the file.
#include "app/audio/SoundRecorder.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/SettingsService.h"
#include "tests/app/audio/WavTestFiles.h"
#include "tests/engine/prefs/TestFolder.h"
#include "tools/sound-analysis/WavFile.h"

namespace siren {
namespace {

namespace fs = std::filesystem;

struct SoundRecorderTest : ::testing::Test {
    test::TestFolder dir;
    World world;
    SoundRecorder recorder;

    void SetUp() override {
        world.makeCurrent();
        fs::create_directories(dir / "sounds");
        test::writeFile(dir / "sounds" / "rec_tone.wav", test::wavBytes(test::sine(440, 1.0f, 22050, 0.5f), 22050));
    }
    AudioSource* tone() {
        auto* s = world.createObject("Tone")->addComponent<AudioSource>();
        s->clip = "rec_tone";
        s->loop = true;
        s->play();
        return s;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            world.frame(InputState{}, 1.0f / 60.0f);
            recorder.frame(world, 1.0 / 60.0);
        }
    }
    sound::Sound finishAndRead() {
        std::string error;
        EXPECT_TRUE(recorder.finish(error)) << error;
        sound::Sound s;
        EXPECT_TRUE(sound::readWavFile(dir / "out.wav", s, error)) << error;
        return s;
    }
};

TEST_F(SoundRecorderTest, EveryFrameAddsItsSixtiethOfASecondOfTheMix) {
    std::string error;
    ASSERT_TRUE(recorder.open(dir / "sounds", dir / "out.wav", error)) << error;
    tone();
    frames(30);
    EXPECT_DOUBLE_EQ(recorder.secondsWritten(), 0.5);
    sound::Sound s = finishAndRead();
    EXPECT_EQ(s.rate, 44100);
    EXPECT_EQ(s.channels, 2);
    EXPECT_EQ(s.samples.size(), size_t(30 * 735 * 2));
    EXPECT_NEAR(sound::peakOf(s), 0.5, 0.01); // the tone at full volume, in both channels
}

TEST_F(SoundRecorderTest, TheWorldGetsTheRecordersSettingsAndTheirVolumesAreHeard) {
    std::string error;
    ASSERT_TRUE(recorder.open(dir / "sounds", dir / "out.wav", error)) << error;
    recorder.attach(world);
    ASSERT_EQ(settingsService(world), &recorder.settings());
    // A fresh install's volumes; then the effects turned down to nothing as the panel would.
    EXPECT_FLOAT_EQ(recorder.settings().volume(VolumeChannel::Music), 0.8f);
    recorder.settings().setVolume(VolumeChannel::Effects, 0);
    tone();
    frames(10);
    EXPECT_EQ(sound::peakOf(finishAndRead()), 0);
}

TEST_F(SoundRecorderTest, AFileThatCannotBeWrittenIsNamed) {
    std::string error;
    EXPECT_FALSE(recorder.open(dir / "sounds", dir / "no-such-folder" / "out.wav", error));
    EXPECT_NE(error.find("no-such-folder/out.wav: cannot be created"), std::string::npos) << error;
    frames(2); // nothing to write to, nothing breaks
    EXPECT_TRUE(recorder.finish(error));
}

} // namespace
} // namespace siren
