#include "app/audio/VoiceMixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace siren {
namespace {

constexpr int kRate = 1000;

// A clip of constant value: the output level then reads off directly as the gain.
Clip flat(size_t frames, float value = 0.5f) {
    Clip c;
    c.name = "flat";
    c.samples.assign(frames, value);
    return c;
}

std::vector<float> run(VoiceMixer& m, int frames) {
    std::vector<float> out(size_t(frames) * size_t(m.outputChannels()));
    m.mix(out.data(), frames);
    return out;
}

// Frames (of the left channel) louder than a whisper.
int audibleFrames(const std::vector<float>& out, int channels) {
    int n = 0;
    for (size_t i = 0; i < out.size(); i += size_t(channels)) n += std::fabs(out[i]) > 1e-3f;
    return n;
}

TEST(VoiceMixer, GainsMultiplySourceBusAndMaster) {
    const struct {
        const char* name;
        float gain, bus, master;
        bool muted;
        float expected;
    } cases[] = {
        {"full", 1, 1, 1, false, 0.5f},
        {"source half", 0.5f, 1, 1, false, 0.25f},
        {"bus and master", 1, 0.5f, 0.5f, false, 0.125f},
        {"muted on focus loss", 1, 1, 1, true, 0},
    };
    Clip clip = flat(2000);
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        VoiceMixer m(kRate, 2);
        m.setBusGain(Bus::Effects, c.bus);
        m.setMasterGain(c.master);
        m.setMuted(c.muted);
        VoiceParams p;
        p.gain = c.gain;
        ASSERT_GE(m.start(&clip, p), 0);
        auto out = run(m, 100); // past the gain ramp
        EXPECT_NEAR(out[2 * 99], c.expected, 1e-4f);
        EXPECT_NEAR(out[2 * 99 + 1], c.expected, 1e-4f);
    }
}

TEST(VoiceMixer, MusicBusIsSeparateFromEffects) {
    Clip clip = flat(1000);
    VoiceMixer m(kRate, 1);
    m.setBusGain(Bus::Music, 0);
    VoiceParams music;
    music.bus = Bus::Music;
    VoiceParams effect;
    m.start(&clip, music);
    m.start(&clip, effect);
    auto out = run(m, 50);
    EXPECT_NEAR(out[49], 0.5f, 1e-4f);
}

TEST(VoiceMixer, PitchChangesHowLongAClipPlays) {
    const struct {
        float pitch;
        int frames;
    } cases[] = {{1, 400}, {2, 200}, {0.5f, 800}};
    Clip clip = flat(400);
    for (auto& c : cases) {
        SCOPED_TRACE(c.pitch);
        VoiceMixer m(kRate, 1);
        VoiceParams p;
        p.pitch = c.pitch;
        int id = m.start(&clip, p);
        auto out = run(m, 1000);
        EXPECT_NEAR(audibleFrames(out, 1), c.frames, 2);
        EXPECT_TRUE(m.finished(id));
        m.release(id);
        EXPECT_EQ(m.activeVoices(), 0);
    }
}

TEST(VoiceMixer, LoopKeepsPlayingUntilStoppedThenFadesWithoutAClick) {
    Clip clip = flat(100);
    VoiceMixer m(kRate, 1);
    VoiceParams p;
    p.loop = true;
    int id = m.start(&clip, p);
    auto out = run(m, 1000);
    EXPECT_GE(audibleFrames(out, 1), 990);
    EXPECT_FALSE(m.finished(id));
    EXPECT_EQ(m.remainingSeconds(id), 0);

    m.stop(id);
    auto tail = run(m, 100);
    // Falls to silence over a few frames, never in one jump.
    float biggestStep = 0.5f - tail[0];
    for (size_t i = 1; i < tail.size(); ++i) biggestStep = std::max(biggestStep, tail[i - 1] - tail[i]);
    EXPECT_LT(biggestStep, 0.5f);
    EXPECT_EQ(tail.back(), 0);
    EXPECT_FALSE(m.active(id));
}

TEST(VoiceMixer, PanMovesALoudSourceToOneSide) {
    Clip clip = flat(1000);
    VoiceMixer m(kRate, 2);
    VoiceParams p;
    p.pan = 1; // right
    m.start(&clip, p);
    auto out = run(m, 100);
    EXPECT_NEAR(out[2 * 99], 0, 1e-4f);
    EXPECT_NEAR(out[2 * 99 + 1], 0.5f, 1e-4f);
}

TEST(VoiceMixer, RunsOutOfVoicesPolitely) {
    Clip clip = flat(10);
    VoiceMixer m(kRate, 1);
    for (int i = 0; i < VoiceMixer::kMaxVoices; ++i) ASSERT_GE(m.start(&clip, {}), 0);
    EXPECT_EQ(m.start(&clip, {}), -1);
    EXPECT_EQ(m.start(nullptr, {}), -1);
    // Many loud voices are held below full scale instead of wrapping around.
    auto out = run(m, 5);
    EXPECT_LE(*std::max_element(out.begin(), out.end()), VoiceMixer::kCeiling + 1e-6f);
}

TEST(VoiceMixer, LimiterTurnsALoudSumDownAndLetsGoAfterwards) {
    // Four voices of 0.5: a sum of 2 that a plain sum would clip to 1 at every sample.
    Clip loud = flat(500);
    Clip quiet = flat(3000, 0.25f);
    VoiceMixer m(kRate, 1);
    for (int i = 0; i < 4; ++i) m.start(&loud, {});
    m.start(&quiet, {});
    auto during = run(m, 400);
    const float peak = *std::max_element(during.begin(), during.end());
    EXPECT_LE(peak, VoiceMixer::kCeiling + 1e-6f);
    EXPECT_GT(peak, VoiceMixer::kCeiling * 0.98f) << "turned down more than it needed";
    EXPECT_LT(m.limiterGain(), 0.5f);
    // The loud voices end at 500 frames; within about three release times the quiet one is back
    // at its own level.
    run(m, 100 + int(3 * VoiceMixer::kLimiterReleaseSeconds * kRate));
    auto after = run(m, 10);
    EXPECT_NEAR(after.back(), 0.25f, 0.02f);
    EXPECT_GT(m.limiterGain(), 0.9f);
}

} // namespace
} // namespace siren
