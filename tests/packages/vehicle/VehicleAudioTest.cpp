// What a player vehicle sounds like, read from its AudioSources as the mixer would: the engine's
// pitch through the gears, the tyres in a slide, impacts by their strength, the siren per mode.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "packages/vehicle/PoliceSiren.h"
#include "packages/vehicle/VehicleAudio.h"
#include "tests/packages/vehicle/VehicleFixture.h"

namespace siren {
namespace {

class VehicleAudioTest : public VehicleFixture {
protected:
    GameObject* obj = nullptr;
    VehicleController* car = nullptr;
    AudioSource* engine = nullptr;
    AudioSource* tyres = nullptr;
    AudioSource* impacts = nullptr;

    void place(Vec3 at) {
        obj = spawn("PoliceCar", at);
        car = obj->getComponent<VehicleController>();
        settle();
        auto* audio = obj->getComponent<VehicleAudio>();
        ASSERT_NE(audio, nullptr);
        engine = audio->engine.get();
        tyres = audio->tyres.get();
        impacts = audio->impacts.get();
        ASSERT_TRUE(engine && tyres && impacts) << "the template's sources were not found";
    }
    void driveTo(float kmh) {
        for (int n = 0; car->speedKmh() < kmh && n < 60 * 20; ++n) drive(car, {1, 0, 0, 0}, 1.0f / 60);
    }
};

// Flat out from a standstill the engine's pitch drops at each shift, and each gear's highest pitch
// is higher than the one before: it climbs with the speed, and the gears are heard.
TEST_F(VehicleAudioTest, TheEnginesPitchFollowsTheSpeedAndDropsAtEachShift) {
    place(Vec3(0, 0.2f, -1400));
    frames(1);
    const float idle = engine->pitch;
    int gear = car->gear(), dips = 0;
    float highestInGear = engine->pitch, previousGearsHighest = 0;
    seconds(30, [&] {
        car->setInput({1, 0, 0, 0});
        if (car->gear() != gear) {
            gear = car->gear();
            frames(6);
            EXPECT_LT(engine->pitch, highestInGear - 0.03f) << "no drop at the shift into gear " << gear;
            EXPECT_GT(highestInGear, previousGearsHighest) << "gear " << gear - 1;
            previousGearsHighest = highestInGear;
            highestInGear = engine->pitch;
            ++dips;
        }
        highestInGear = std::max(highestInGear, engine->pitch);
    });
    EXPECT_GT(highestInGear, previousGearsHighest) << "top gear";
    EXPECT_EQ(dips, 4);
    EXPECT_GT(engine->pitch, idle + 0.6f) << "idle " << idle;
    // Throttle off: a little quieter.
    const float loud = engine->volume;
    drive(car, {0, 0, 0, 0}, 0.2f);
    EXPECT_LT(engine->volume, loud);
}

// The tyres are silent while the car rolls straight and screech in a handbrake slide, louder the
// harder it slides, and fall silent again once the car stops.
TEST_F(VehicleAudioTest, TheTyresScreechInASlideOnly) {
    place(Vec3(0, 0.2f, -1400));
    driveTo(60);
    EXPECT_FALSE(tyres->isPlaying()) << "rolling straight";
    float loudest = 0;
    seconds(1, [&] {
        car->setInput({0, 0, 1, 1});
        if (tyres->isPlaying()) loudest = std::max(loudest, tyres->volume);
    });
    EXPECT_GT(loudest, 0.3f);
    EXPECT_TRUE(tyres->loop);
    for (int n = 0; n < 60 * 10 && car->speedKmh() > 0.5f; ++n) drive(car, {0, 1, 0, 0}, 1.0f / 60);
    drive(car, {0, 0, 0, 0}, 1);
    EXPECT_FALSE(tyres->isPlaying()) << "stopped";
}

// A knock for a touch, a crash for a hard hit; the harder, the louder.
TEST_F(VehicleAudioTest, ImpactsSoundByTheirStrength) {
    struct Row {
        float kmh;
        const char* clip;
    };
    float lastVolume = 0;
    for (Row r : {Row{15, "impact_light"}, Row{40, "impact_heavy"}, Row{70, "impact_heavy"}}) {
        SCOPED_TRACE(r.kmh);
        GameObject* wall = addBox("Wall", Vec3(0, 1.5f, 60), Vec3(10, 3, 1));
        place(Vec3(0, 0.2f, 0));
        EXPECT_FALSE(impacts->isPlaying());
        bool heard = false;
        for (int n = 0; n < 60 * 15 && !heard; ++n) {
            drive(car, {car->speedKmh() < r.kmh ? 1.0f : 0.0f, 0, 0, 0}, 1.0f / 60);
            heard = impacts->isPlaying();
        }
        ASSERT_TRUE(heard);
        EXPECT_EQ(impacts->clip, r.clip);
        EXPECT_FALSE(impacts->loop);
        EXPECT_GT(impacts->volume, lastVolume);
        lastVolume = impacts->volume;
        world.destroy(obj);
        world.destroy(wall);
        frames(1);
    }
}

// Each mode of the siren loops its own clip; changing mode starts the new one from its top.
TEST_F(VehicleAudioTest, EachSirenModeLoopsItsOwnClip) {
    place(Vec3(0, 0.2f, 0));
    auto* siren = obj->getComponentInChildren<PoliceSiren>();
    ASSERT_NE(siren, nullptr);
    AudioSource* sound = siren->gameObject().getComponent<AudioSource>();
    struct Row {
        SirenMode mode;
        const char* clip;
    };
    for (Row r : {Row{SirenMode::On, "siren"}, Row{SirenMode::Wail, "siren_wail"}, Row{SirenMode::Yelp, "siren_yelp"},
                  Row{SirenMode::On, "siren"}}) {
        SCOPED_TRACE(r.clip);
        const uint64_t serial = sound->playSerial();
        siren->setMode(r.mode);
        frames(1);
        EXPECT_EQ(sound->clip, r.clip);
        EXPECT_TRUE(sound->isPlaying());
        EXPECT_TRUE(sound->loop);
        EXPECT_GT(sound->playSerial(), serial) << "the new clip starts afresh";
    }
}

} // namespace
} // namespace siren
