// Played runs listened to: the real game in this process, its sound recorded frame by frame as
// `--audio-out` records it, the file read back and measured (energy in a band of frequencies over
// short windows, the dominant frequency over time, peaks, loudness).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>

#include "app/audio/SoundRecordingLayer.h"
#include "app/audio/VoiceMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/automation/ScriptHost.h"
#include "engine/automation/ScriptRunner.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/SettingsService.h"
#include "engine/render/Camera.h"
#include "engine/ui/Slider.h"
#include "game/ProcessState.h"
#include "game/actors/Traffic.h"
#include "game/automation/GameScriptHost.h"
#include "game/frontend/SettingsPanel.h"
#include "packages/vehicle/PoliceSiren.h"
#include "packages/vehicle/VehicleController.h"
#include "tests/engine/prefs/TestFolder.h"
#include "tools/sound-analysis/Loudness.h"
#include "tools/sound-analysis/SoundAnalysis.h"
#include "tools/sound-analysis/WavFile.h"

namespace siren {
namespace {

namespace fs = std::filesystem;
using sound::Sound;
using sound::Spectrum;

// One run of the game with its sound recorded: scripts and single frames move it on.
class RecordedRun {
public:
    RecordedRun(const fs::path& folder, const std::string& name) : file_(folder / (name + ".wav")) {
        resetProcessState();
        RuntimeOptions o;
        o.assetRoot = SIREN_ASSETS;
        o.soundsFolder = SIREN_SOUNDS;
        o.dataDir = folder / (name + "-data");
        o.seed = 1;
        game_ = std::make_unique<GameScriptHost>(o);
        layer_ = std::make_unique<SoundRecordingLayer>(SIREN_SOUNDS, file_);
        std::string error;
        host_ = layer_->wrap(*game_, error);
        if (!host_) throw std::runtime_error(error);
        runner_ = std::make_unique<ScriptRunner>(*host_, errors_);
        if (!game_->start(error)) throw std::runtime_error(error);
    }
    ~RecordedRun() { resetProcessState(); }

    // Script commands, one a line, as a script file holds them.
    void play(const std::string& commands) {
        Script script;
        std::string error;
        ASSERT_TRUE(parseScript(commands, "run.script", script, error)) << error;
        errors_.str("");
        ASSERT_EQ(runner_->run(script), 0) << errors_.str();
    }
    void step(const InputState& input = {}) { host_->step(input); }
    // Frames until `done` holds; false when `seconds` passed first.
    bool stepUntil(const std::function<bool()>& done, double seconds, const InputState& input = {}) {
        for (int i = 0; i < int(seconds * 60); ++i) {
            if (done()) return true;
            step(input);
        }
        return done();
    }
    double now() { return layer_->recorder().secondsWritten(); }
    World& world() { return game_->world(); }
    GameObject* player() { return game_->providers().playerVehicle(); }
    GameScriptHost& game() { return *game_; }
    SettingsService& settings() { return layer_->recorder().settings(); }
    template <class T> T* one() {
        for (Component* c : world().allComponents(false))
            if (auto* t = dynamic_cast<T*>(c); t && t->gameObject().activeInHierarchy()) return t;
        return nullptr;
    }
    template <class T> T* onPlayer() {
        std::vector<T*> found;
        if (GameObject* p = player()) p->getComponentsInChildren(found, false);
        return found.empty() ? nullptr : found[0];
    }

    Sound finish() {
        std::string error;
        EXPECT_TRUE(layer_->finish(error)) << error;
        Sound s;
        EXPECT_TRUE(sound::readWavFile(file_, s, error)) << error;
        return s;
    }

private:
    fs::path file_;
    std::unique_ptr<GameScriptHost> game_;
    std::unique_ptr<SoundRecordingLayer> layer_;
    ScriptHost* host_ = nullptr;
    std::ostringstream errors_;
    std::unique_ptr<ScriptRunner> runner_;
};

// The AudioSource on `o` or below it with the clip.
AudioSource* sourceWithClip(GameObject& o, const std::string& clip) {
    std::vector<AudioSource*> sources;
    o.getComponentsInChildren(sources, false);
    for (AudioSource* a : sources)
        if (a->clip == clip) return a;
    return nullptr;
}

// Mode 1, level 1, the countdown over and the objective closed: the car stands at the start of a
// long straight road.
constexpr const char* kIntoLevelOne = R"(
set const activeMode 1
set const activeLevel 1
load GamePlay
frames 2
wait 5.5
click ObjectiveOkBtn
wait 1
)";

// Power in a band of frequencies between two times, in dB.
double bandDb(const Sound& s, double from, double to, double loHz, double hiHz) {
    return 10 * std::log10(Spectrum(s.mono(from, to), s.rate).bandPower(loHz, hiHz) + 1e-20);
}

// The end of the first `window`-long stretch from `from` on whose band power passes the test;
// -1 when none before `to`.
double firstWindowWhere(const Sound& s, double from, double to, double loHz, double hiHz,
                        const std::function<bool(double db)>& test, double window = 0.05) {
    for (double t = from; t + window <= to + 1e-9; t += window)
        if (test(bandDb(s, t, t + window, loHz, hiHz))) return t + window;
    return -1;
}

// The siren's two tones (725 and 960 Hz, up to 15 % higher or lower while it sweeps).
constexpr double kSirenLo = 600, kSirenHi = 1150;

struct ListeningTest : ::testing::Test {
    test::TestFolder dir;
};

TEST_F(ListeningTest, TheSirenButtonIsHeardWithinAFifthOfASecondAndFallsSilentAsFast) {
    RecordedRun run(dir.path(), "siren");
    run.play(kIntoLevelOne);
    const double on = run.now();
    run.play("click SirenBtn\nwait 2");
    const double off = run.now();
    run.play("click SirenBtn\nwait 1.5");
    Sound s = run.finish();

    const double before = bandDb(s, on - 1, on, kSirenLo, kSirenHi);
    const double sounding = bandDb(s, on + 0.5, off, kSirenLo, kSirenHi);
    EXPECT_GT(sounding, before + 12) << "the siren is not heard over the rest";
    const double heard = firstWindowWhere(s, on, on + 1, kSirenLo, kSirenHi, [&](double db) { return db > before + 10; });
    EXPECT_GT(heard, 0);
    EXPECT_LE(heard, on + 0.2 + 1e-6);
    const double gone = firstWindowWhere(s, off, off + 1, kSirenLo, kSirenHi, [&](double db) { return db < before + 3; });
    EXPECT_GT(gone, 0);
    EXPECT_LE(gone, off + 0.2 + 1e-6);
    EXPECT_LT(bandDb(s, off + 0.2, off + 1.5, kSirenLo, kSirenHi), before + 3) << "it came back";
}

TEST_F(ListeningTest, WailSweepsThePitchSlowlyAndYelpQuickly) {
    RecordedRun run(dir.path(), "modes");
    run.play(kIntoLevelOne);
    PoliceSiren* siren = run.onPlayer<PoliceSiren>();
    ASSERT_NE(siren, nullptr);
    double from[4] = {};
    for (SirenMode mode : {SirenMode::On, SirenMode::Wail, SirenMode::Yelp}) {
        siren->setMode(mode);
        from[int(mode)] = run.now();
        run.play("wait 4");
    }
    Sound s = run.finish();
    const double window = 0.05;
    auto rate = [&](SirenMode m) {
        const double t = from[int(m)] + 0.2;
        return sound::medianSweepRate(sound::pitchTrack(s, t, t + 3.6, window, kSirenLo, kSirenHi), window);
    };
    const double steady = rate(SirenMode::On), wail = rate(SirenMode::Wail), yelp = rate(SirenMode::Yelp);
    SCOPED_TRACE(testing::Message() << "sweep rates per second: steady " << steady << ", wail " << wail << ", yelp " << yelp);
    EXPECT_LT(steady, 0.1);
    EXPECT_GT(wail, 0.1);
    EXPECT_LT(wail, 1.0);
    EXPECT_GT(yelp, 4 * wail);
}

TEST_F(ListeningTest, TheEnginesPitchRisesWithTheCarsSpeed) {
    RecordedRun run(dir.path(), "engine");
    run.play(kIntoLevelOne);
    VehicleController* car = run.onPlayer<VehicleController>();
    ASSERT_NE(car, nullptr);
    AudioSource* engine = sourceWithClip(*run.player(), "engine");
    ASSERT_NE(engine, nullptr);
    // A driver holding a speed: throttle below it, brake well above it.
    auto drive = [&](float kmh, double seconds) {
        for (int i = 0; i < int(seconds * 60); ++i) {
            InputState in;
            const float v = car->speedKmh();
            in.axes[size_t(Axis::Throttle)] = std::clamp((kmh - v) / 8.0f, 0.0f, 1.0f);
            in.axes[size_t(Axis::Brake)] = v > kmh + 3 ? 0.3f : 0.0f;
            run.step(in);
        }
    };
    struct Held {
        double from, to;
        float kmh, pitch;
    };
    std::vector<Held> held;
    for (float kmh : {20.0f, 80.0f}) {
        drive(kmh, 4);
        const double from = run.now();
        drive(kmh, 1);
        held.push_back({from, run.now(), car->speedKmh(), engine->pitch});
    }
    Sound s = run.finish();
    const double f20 = Spectrum(s.mono(held[0].from, held[0].to), s.rate).dominantHz(25, 90);
    const double f80 = Spectrum(s.mono(held[1].from, held[1].to), s.rate).dominantHz(25, 90);
    SCOPED_TRACE(testing::Message() << held[0].kmh << " km/h: " << f20 << " Hz, " << held[1].kmh << " km/h: " << f80
                                    << " Hz; pitches " << held[0].pitch << ", " << held[1].pitch);
    EXPECT_NEAR(held[0].kmh, 20, 3);
    EXPECT_NEAR(held[1].kmh, 80, 3);
    EXPECT_GT(f80, 1.25 * f20);
    // The pitch the car asked for is the pitch heard.
    EXPECT_NEAR(f80 / f20, held[1].pitch / held[0].pitch, 0.03);
}

TEST_F(ListeningTest, ACompletionPlaysItsJingleAndTheRewardsCoin) {
    RecordedRun run(dir.path(), "complete");
    run.play(R"(
set pref unlockedLevels 4
set const activeMode 1
set const activeLevel 4
load GamePlay
frames 2
click ObjectiveOkBtn
teleport CrimeSceneP4
)");
    GameObject* panel = nullptr;
    ASSERT_TRUE(run.stepUntil([&] { return (panel = run.world().find("Panels/LevelCompletePanel")) && panel->activeInHierarchy(); }, 10));
    const double done = run.now();
    run.play("wait 1");
    Sound s = run.finish();
    // The jingle's first notes (C, E, G an octave above middle C, 0.12 s each) and the coin's
    // second, long tone (1318.5 Hz after 70 ms).
    const struct {
        const char* what;
        double hz, from, to;
    } tones[] = {
        {"jingle C", 523.3, 0.0, 0.12},
        {"jingle E", 659.3, 0.12, 0.24},
        {"jingle G", 784.0, 0.24, 0.36},
        {"coin", 1318.5, 0.08, 0.3},
    };
    for (auto& t : tones) {
        SCOPED_TRACE(t.what);
        const double lo = t.hz * 0.97, hi = t.hz * 1.03;
        const double before = bandDb(s, done - 1, done, lo, hi);
        const double heard = bandDb(s, done + t.from, done + t.to, lo, hi);
        EXPECT_GT(heard, before + 10);
    }
}

// The longest run of consecutive samples of one channel within 0.1 % of `level`: a clipped sum
// sits there flat for many samples, a limiter touches it and turns away.
int longestRunAt(const Sound& s, double level) {
    int longest = 0;
    for (int c = 0; c < s.channels; ++c)
        for (size_t i = size_t(c), run = 0; i < s.samples.size(); i += size_t(s.channels)) {
            run = std::fabs(std::fabs(s.samples[i]) - level) < level * 1e-3 ? run + 1 : 0;
            longest = std::max(longest, int(run));
        }
    return longest;
}

TEST_F(ListeningTest, NothingClipsWithMusicEngineSirenTrafficAnExplosionAndTheCountdownTogether) {
    RecordedRun run(dir.path(), "everything");
    // The countdown runs from the load: ticks at 0, 1.7 and 3.4 s, the start sound at 5.1 s.
    run.play("set const activeMode 1\nset const activeLevel 1\nload GamePlay\nframes 2\nwait 3");
    GameObject* player = run.player();
    ASSERT_NE(player, nullptr);
    // The traffic car nearest the player, with the player put right behind it.
    Traffic* nearest = nullptr;
    auto distance = [&](Traffic* t) { return glm::length(t->gameObject().position() - player->position()); };
    for (Component* c : run.world().allComponents(false))
        if (auto* t = dynamic_cast<Traffic*>(c); t && t->gameObject().activeInHierarchy())
            if (!nearest || distance(t) < distance(nearest)) nearest = t;
    ASSERT_NE(nearest, nullptr);
    GameObject& car = nearest->gameObject();
    run.game().providers().placeVehicle(*player, car.position() - car.forward() * 8.0f, car.rotation());
    InputState gas;
    gas.axes[size_t(Axis::Throttle)] = 1;
    for (int i = 0; i < 110; ++i) run.step(gas); // to 4.9 s: the engine revving, the camera behind the car
    // Siren on, the car ahead honks and blows up, and a second one blows up at the camera itself
    // (the loudest an explosion can be); the start sound follows 0.2 s later.
    run.play("call GamePlayManager toggleSiren");
    AudioSource* horn = sourceWithClip(car, "horn");
    ASSERT_NE(horn, nullptr);
    horn->play();
    nearest->explodeCar();
    Camera* camera = run.one<Camera>();
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(run.world().instantiate("Explosion", camera->gameObject().position(), Quat{1, 0, 0, 0}), nullptr);
    const double loud = run.now();
    for (int i = 0; i < 90; ++i) run.step(gas);
    Sound s = run.finish();

    const double peak = sound::peakOf(s);
    EXPECT_LE(peak, VoiceMixer::kCeiling + 1e-4) << "above the limiter's ceiling";
    EXPECT_GT(peak, 0.8) << "not as loud as it should be: was everything heard?";
    // The limiter's instant attack puts the first samples of a rising transient on the ceiling:
    // 3 or 4 in a row, by where the run's traffic stands (measured over seeds 1 to 12); a clipped
    // sum sits there for far longer.
    EXPECT_LE(longestRunAt(s, peak), 5) << "flat tops: a clipped sum";
    // The siren still sounds after the explosions (the limiter let go).
    EXPECT_GT(bandDb(s, loud + 1.2, loud + 1.5, kSirenLo, kSirenHi), bandDb(s, loud - 1, loud, kSirenLo, kSirenHi) + 10);
}

// The menu's music and a click, recorded with the settings panel's sliders where a player put them.
Sound menuWithSliders(const fs::path& folder, float music, float effects) {
    char name[32];
    std::snprintf(name, sizeof name, "menu-%.2f-%.2f", double(music), double(effects));
    RecordedRun run(folder, name);
    // The panel fills its sliders from the settings when it starts, on the frame after it opens.
    run.play("frames 1\ncall SettingsPanel open\nframes 1");
    SettingsPanel* panel = run.one<SettingsPanel>();
    EXPECT_NE(panel, nullptr);
    if (!panel) return {};
    panel->musicSlider->getComponent<Slider>()->setValue(music);
    panel->effectsSlider->getComponent<Slider>()->setValue(effects);
    run.play("frames 1\ncall SettingsPanel close\nwait 0.5\nclick PlayButton\nwait 1");
    return run.finish();
}

// rms(a - b) over the stretch from `from` seconds on.
double rmsOfDifference(const Sound& a, const Sound& b, double from) {
    std::vector<float> d;
    const auto ma = a.mono(from), mb = b.mono(from);
    for (size_t i = 0; i < std::min(ma.size(), mb.size()); ++i) d.push_back(ma[i] - mb[i]);
    return sound::rmsOf(d);
}

TEST_F(ListeningTest, TheVolumeSlidersScaleMusicAndEffectsByTheirValue) {
    const Sound both = menuWithSliders(dir.path(), 1, 1);
    const Sound musicOnly = menuWithSliders(dir.path(), 1, 0);
    const Sound effectsOnly = menuWithSliders(dir.path(), 0, 1);
    const Sound halfMusic = menuWithSliders(dir.path(), 0.5f, 1);
    const Sound halfEffects = menuWithSliders(dir.path(), 1, 0.5f);
    const double from = 0.2; // after the sliders moved
    const double music = sound::rmsOf(musicOnly.mono(from)), effects = sound::rmsOf(effectsOnly.mono(from));
    ASSERT_GT(music, 0.01);
    ASSERT_GT(effects, 0.001);
    // A slider at one half takes away half of what its bus plays, and nothing of the other's.
    EXPECT_NEAR(rmsOfDifference(both, halfMusic, from) / music, 0.5, 0.01);
    EXPECT_NEAR(rmsOfDifference(both, halfEffects, from) / effects, 0.5, 0.01);
    EXPECT_NEAR(rmsOfDifference(both, musicOnly, from) / effects, 1.0, 0.01);
}

// In a run (driving with the siren on) the music sits at least this far below the effects: the
// gameplay scene turns its source down to 0.2 and the music bus starts at 0.8.
constexpr double kMusicBelowEffectsLu = 6;

TEST_F(ListeningTest, MusicSitsWellBelowTheEffectsOfARun) {
    auto record = [&](const char* name, float music, float effects) {
        RecordedRun run(dir.path(), name);
        run.settings().setVolume(VolumeChannel::Music, music);
        run.settings().setVolume(VolumeChannel::Effects, effects);
        run.play(kIntoLevelOne);
        run.play("call GamePlayManager toggleSiren\nhold throttle 0.6 4");
        return run.finish();
    };
    const Sound music = record("music", 0.8f, 0);
    const Sound effects = record("effects", 0, 1);
    const double m = sound::measureLoudness(music.samples, music.channels, music.rate).integrated;
    const double e = sound::measureLoudness(effects.samples, effects.channels, effects.rate).integrated;
    EXPECT_GT(e - m, kMusicBelowEffectsLu) << "music " << m << " LUFS, effects " << e << " LUFS";
}

} // namespace
} // namespace siren
