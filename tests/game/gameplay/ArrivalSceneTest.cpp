// A mission's cut scene: the vehicle's look drives in to the kerb, the passengers get out and walk
// into the building (or from it into the car), the camera keeps them in the picture.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/actors/LookAtTargetController.h"
#include "game/gameplay/ArrivalScene.h"
#include "packages/vehicle/PoliceSiren.h"
#include "tests/game/gameplay/GameplayFixture.h"

namespace siren::test {
namespace {

// Plays a cut scene built by hand: a vehicle whose look is copied, a shot camera and one rider,
// all tied together by ArrivalScene. Switching the scene object on starts the run: the copy drives
// in for arriveTime, then the rider walks away from it, or towards it when boarding is set, and is
// hidden at the end. The tests therefore set the fields first, activate the scene, and then step
// time and measure places relative to the scene. Switching it off puts the rider back, so that it
// can be shown again.
struct ArrivalSceneTest : GameplayFixture {
    GameObject* vehicle = nullptr;
    GameObject* scene = nullptr;
    GameObject* camera = nullptr;
    GameObject* rider = nullptr;
    ArrivalScene* arrival = nullptr;

    void SetUp() override {
        GameplayFixture::SetUp();
        vehicle = world->createObject("PoliceCar");
        // Well away from the scene at (100, 0, 0), so a car seen there is the copy and not this
        // vehicle.
        vehicle->setPosition(Vec3(50, 0, 50));
        GameObject* body = world->createObject("Body", vehicle);
        auto* mr = body->addComponent<MeshRenderer>();
        mr->model = "police_sedan";
        mr->tint = Color{0.2f, 0.3f, 0.4f, 1};
        // A decoy: the arrow is also a mesh under the vehicle, but it belongs to the guidance and
        // must not appear on the copy.
        GameObject* guide = world->createObject("GuideArrow", vehicle);
        guide->addComponent<LookAtTargetController>();
        world->createObject("Arrow", guide)->addComponent<MeshRenderer>()->model = "arrow";

        scene = world->createObject("CutScene");
        scene->setPosition(Vec3(100, 0, 0));
        // Kept off while it is being built, so the run cannot begin before the camera, rider and
        // vehicle are set.
        scene->setActive(false);
        camera = world->createObject("ShotCamera", scene);
        camera->setLocalPosition(Vec3(-5.5f, 3.2f, -7.5f));
        camera->addComponent<Camera>();
        rider = world->createObject("Rider", scene);
        // The rider's place lies at x = 4, on the building's side. Growing x means walking towards
        // the building, shrinking x towards the car.
        rider->setLocalPosition(Vec3(4, 0, 1));
        rider->addComponent<MeshRenderer>()->model = "person_prisoner";
        rider->addComponent<Animator>();
        arrival = scene->addComponent<ArrivalScene>();
        arrival->shotCamera = camera->ref();
        arrival->vehicle = vehicle->ref();
    }
    // Subtracts the position only, which gives the scene's own coordinates as long as the scene is
    // neither turned nor scaled.
    Vec3 local(const GameObject* o) const { return o->position() - scene->position(); }
};

TEST_F(ArrivalSceneTest, TheCarDrivesInAndThePassengerWalksFromItsDoorIntoTheBuilding) {
    scene->setActive(true);
    frames(1);
    GameObject* car = arrival->car();
    ASSERT_NE(car, nullptr);
    std::vector<MeshRenderer*> parts;
    car->getComponentsInChildren<MeshRenderer>(parts);
    ASSERT_EQ(parts.size(), 1u) << "the body, not the guidance arrow";
    EXPECT_EQ(parts[0]->model, "police_sedan");
    EXPECT_EQ(parts[0]->tint, (Color{0.2f, 0.3f, 0.4f, 1}));
    EXPECT_LT(local(car).z, -15) << "coming from behind";
    EXPECT_FALSE(rider->activeSelf()) << "still in the car";

    // Taken in the first frames, with the car still far behind, to compare with the look once it
    // has stopped. The 0.05 below is in radians, about 3 degrees.
    const Quat firstLook = camera->rotation();
    seconds(arrival->arriveTime + 0.1f);
    EXPECT_NEAR(glm::length(local(car) - arrival->stopAt), 0, 0.05f) << "at the kerb";
    EXPECT_GT(glm::angle(firstLook * glm::inverse(camera->rotation())), 0.05f) << "the camera follows the car in";

    // 0.6 s after the arrival; the checks that follow stand at 1.6 s and 5.6 s.
    seconds(0.5f);
    ASSERT_TRUE(rider->activeSelf()) << "out of the car";
    EXPECT_LT(local(rider).x, 3) << "beside the car";
    EXPECT_TRUE(rider->getComponent<Animator>()->getBool("walk"));
    const float x = local(rider).x;
    seconds(1);
    EXPECT_GT(local(rider).x, x + 1) << "walking to the building";
    seconds(4);
    EXPECT_FALSE(rider->activeSelf()) << "gone in";

    // Shown again (the level played again): the rider starts over from the scene's place.
    scene->setActive(false);
    // Switching the scene off is what restores the place; the rider had walked away from it.
    EXPECT_NEAR(glm::length(rider->localPosition() - Vec3(4, 0, 1)), 0, 1e-4f);
    // The first run ended with the rider hidden, so it is shown again by hand before the replay.
    rider->setActive(true);
    scene->setActive(true);
    frames(1);
    EXPECT_LT(local(arrival->car()).z, -15);
    // The same pointer: a second showing uses the existing copy and drives it in from the start.
    EXPECT_EQ(arrival->car(), car) << "the copy is made once";
}

// The copy's light bar flashes like the vehicle's, in its siren's mode (steady when that is off),
// on the copy's own lamps, and sounds nothing.
TEST_F(ArrivalSceneTest, TheCarsLightBarFlashesInItsSirensModeWithoutASound) {
    struct Row {
        SirenMode vehicleMode, shown;
    };
    // Must be set before the scene is switched on, so that the copy's model has the lamp parts the
    // checks look up by name.
    world->setAssetRoot(SIREN_ASSETS); // the real car model, with its lamps as parts
    for (Row r : {Row{SirenMode::Wail, SirenMode::Wail}, Row{SirenMode::Off, SirenMode::On}}) {
        SCOPED_TRACE(int(r.vehicleMode));
        auto* own = world->createObject("Siren", vehicle)->addComponent<PoliceSiren>();
        own->setMode(r.vehicleMode);
        frames(1);
        scene->setActive(true);
        frames(1);
        GameObject* car = arrival->car();
        ASSERT_NE(car, nullptr);
        std::vector<PoliceSiren*> sirens;
        car->getComponentsInChildren(sirens);
        // The copy carries a siren of its own, exactly one, besides the one on the vehicle.
        ASSERT_EQ(sirens.size(), 1u);
        PoliceSiren* copy = sirens[0];
        EXPECT_EQ(copy->mode(), r.shown);
        std::vector<MeshRenderer*> parts;
        car->getComponentsInChildren<MeshRenderer>(parts);
        ASSERT_FALSE(parts.empty());
        ASSERT_EQ(copy->lamps.get(), parts[0]) << "the copy's own lamps, not the vehicle's";
        // Each group's lamp both lit and dark on the copy's model within a second.
        auto emissive = [&](const char* part) {
            for (const PartOverride& o : parts[0]->partOverrides())
                if (o.part == part) return o.emissiveIntensity;
            return 1.0f; // as the model has it: lit
        };
        // The least starts at 1 and the most at 0, so a lamp that never changes fails one of the
        // two checks.
        float redLeast = 1, redMost = 0, blueLeast = 1, blueMost = 0;
        // One second at 60 frames. Red and blue are followed over the same frames, so it does not
        // matter which group is lit first.
        for (int i = 0; i < 60; ++i) {
            frames(1);
            redLeast = std::min(redLeast, emissive("LightBar_Red_1"));
            redMost = std::max(redMost, emissive("LightBar_Red_1"));
            blueLeast = std::min(blueLeast, emissive("LightBar_Blue_1"));
            blueMost = std::max(blueMost, emissive("LightBar_Blue_1"));
        }
        EXPECT_LT(redLeast, 0.2f);
        EXPECT_GT(redMost, 0.8f);
        EXPECT_LT(blueLeast, 0.2f);
        EXPECT_GT(blueMost, 0.8f);
        std::vector<AudioSource*> sounds;
        car->getComponentsInChildren(sounds, true);
        EXPECT_TRUE(sounds.empty());
        scene->setActive(false);
        // The copy would otherwise be kept for the next showing. Removing it together with this
        // round's siren lets the next round start with a new copy and a single siren in the other
        // mode.
        world->destroy(arrival->car());
        world->destroy(&own->gameObject());
        frames(1);
    }
}

TEST_F(ArrivalSceneTest, BoardingPassengersWalkFromTheirPlaceIntoTheCar) {
    // Set before the activation, as the run reads which way the passengers go.
    arrival->boarding = true;
    scene->setActive(true);
    frames(1);
    EXPECT_TRUE(rider->activeSelf()) << "waiting at the kerb";
    seconds(arrival->arriveTime + 0.4f);
    const float x = local(rider).x;
    seconds(1);
    // The same walk the other way: in one second x falls by more than 1.
    EXPECT_LT(local(rider).x, x - 1) << "walking to the car";
    seconds(4);
    EXPECT_FALSE(rider->activeSelf()) << "in the car";
}

TEST_F(ArrivalSceneTest, WithoutAVehicleThePassengersStillWalk) {
    // An empty Ref: no copy is made and car() stays null, but the passengers keep to the same
    // times, so 1.5 s after arriveTime the rider is out and walking.
    arrival->vehicle = {};
    scene->setActive(true);
    frames(1);
    EXPECT_EQ(arrival->car(), nullptr);
    seconds(arrival->arriveTime + 1.5f);
    EXPECT_TRUE(rider->activeSelf());
    EXPECT_GT(local(rider).x, 2);
}

} // namespace
} // namespace siren::test
