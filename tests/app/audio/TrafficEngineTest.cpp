// Traffic cars heard through the mixer: the real car templates on the test street, a listener (the
// camera) at the kerb, and the mixer on the test's clock with the game's own clips.
#include <gtest/gtest.h>

#include <optional>

#include "app/audio/Mixer.h"
#include "engine/render/Camera.h"
#include "game/actors/TrafficEngineSound.h"
#include "tests/game/actors/StreetFixture.h"

namespace siren::test {
namespace {

struct HeardTraffic : Street {
    Mixer mixer;
    GameObject* listener = nullptr;

    void SetUp() override {
        Street::SetUp();
        mixer.openWithoutDevice(SIREN_SOUNDS);
        listener = world.createObject("Camera");
        listener->addComponent<Camera>(); // at the origin, facing +Z
    }
    void TearDown() override { mixer.close(); }
    static AudioSource* engineOf(GameObject* car) {
        std::vector<AudioSource*> sources;
        car->getComponentsInChildren(sources, false);
        for (AudioSource* a : sources)
            if (a->clip == "traffic_engine") return a;
        return nullptr;
    }
    // One game frame and the mixer's look at it; how the car's engine is heard then.
    std::optional<VoiceParams> frameHeard(GameObject* car) {
        frames(1);
        mixer.update(world);
        AudioSource* a = engineOf(car);
        return a ? mixer.heardAs(*a) : std::nullopt;
    }
    static float gainOf(const std::optional<VoiceParams>& p) { return p ? p->gain : 0.0f; }
};

// Each kind drives past the listener 6 m in front of it at its own speed: silent while far, heard
// higher while it comes than once it has gone by, and the heavier kinds lower.
TEST_F(HeardTraffic, ACarPassingTheListenerIsHeardHigherComingThanGoingAndFarCarsAreSilent) {
    float cruisingPitch[7] = {};
    for (int kind = 1; kind <= 6; ++kind) {
        const std::string name = "TrafficCar" + std::to_string(kind);
        SCOPED_TRACE(name);
        GameObject* car = this->car(name.c_str(), {Vec3(-120, 0, 6), Vec3(120, 0, 6)}, 0);
        const float speed = car->getComponent<TrafficEngineSound>()->cruiseSpeed;
        car->getComponent<PathMover>()->speed = speed;
        ASSERT_NE(engineOf(car), nullptr);
        float coming = 0, going = 0, loudest = 0;
        int comingFrames = 0, goingFrames = 0;
        while (car->position().x < 120 - 1) {
            const std::optional<VoiceParams> heard = frameHeard(car);
            const float x = car->position().x;
            const float distance = glm::length(car->position() - listener->position());
            loudest = std::max(loudest, gainOf(heard));
            if (distance > 50) {
                EXPECT_EQ(gainOf(heard), 0.0f) << "heard " << distance << " m away";
            } else if (x > -35 && x < -15) {
                ASSERT_TRUE(heard);
                coming += heard->pitch;
                ++comingFrames;
            } else if (x > 15 && x < 35) {
                ASSERT_TRUE(heard);
                going += heard->pitch;
                ++goingFrames;
            }
            if (std::fabs(x) < 0.2f && heard) cruisingPitch[kind] = heard->pitch;
        }
        ASSERT_GT(comingFrames, 0);
        ASSERT_GT(goingFrames, 0);
        coming /= float(comingFrames);
        going /= float(goingFrames);
        // Half the real shift either way: about 2.5 % from coming to going at 9 m/s.
        EXPECT_GT(coming / going, 1 + 0.7f * speed / 343) << coming << " " << going;
        EXPECT_LT(coming / going, 1 + 1.3f * speed / 343) << coming << " " << going;
        EXPECT_GT(loudest, 0.1f) << "a car passing close by is heard";
        world.destroy(car);
        frames(1);
    }
    EXPECT_LT(cruisingPitch[6], cruisingPitch[4]) << "the bus sounds lower than the van";
    EXPECT_LT(cruisingPitch[4], cruisingPitch[1]) << "the van sounds lower than the hatchback";
}

// A halted car idles lower and quieter than a driving one; nothing is heard while the game's clock
// stands still, and the engine comes back when it runs again; a car that blew up is silent.
TEST_F(HeardTraffic, ACarIdlesWhenHaltedFallsSilentWhenPausedAndWhenBlownUp) {
    GameObject* car = this->car("TrafficCar2", {Vec3(-10, 0, 6), Vec3(200, 0, 6)}, 9);
    std::optional<VoiceParams> driving;
    for (int i = 0; i < 60; ++i) driving = frameHeard(car);
    ASSERT_TRUE(driving);
    car->getComponent<PathMover>()->speed = 0;
    std::optional<VoiceParams> idling;
    for (int i = 0; i < 60; ++i) idling = frameHeard(car);
    ASSERT_TRUE(idling);
    EXPECT_LT(idling->pitch, driving->pitch * 0.9f);
    EXPECT_LT(idling->gain, driving->gain * 0.8f);
    EXPECT_GT(idling->gain, 0.0f);

    world.setTimeScale(0);
    EXPECT_EQ(gainOf(frameHeard(car)), 0.0f) << "heard while paused";
    world.setTimeScale(1);
    EXPECT_GT(gainOf(frameHeard(car)), 0.0f) << "not heard again after the pause";

    traffic(car).explodeCar();
    for (int i = 0; i < 3; ++i) frameHeard(car);
    AudioSource* engine = engineOf(car);
    if (engine) {
        EXPECT_FALSE(mixer.heardAs(*engine)) << "a blown-up car is heard";
    }
}

} // namespace
} // namespace siren::test
