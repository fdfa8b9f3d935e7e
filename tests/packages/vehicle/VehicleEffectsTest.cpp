// What a player vehicle leaves behind in the World's Effects: smoke and skid marks from a slide on
// the road, dust and no marks on grass, sparks from a hard crash, a splash in water.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/render/Effects.h"
#include "packages/vehicle/VehicleEffects.h"
#include "tests/packages/vehicle/VehicleFixture.h"

namespace siren {
namespace {

// Drives a shipped car over flat ground and judges the effects purely by counting skid marks and
// live particles in the Effects system. The fixture adds that system after the base setup and
// before a test spawns its car. Each test steps the world a frame at a time until a speed or a
// vehicle event is reached, then compares peak counts with loose thresholds. Tests that loop over
// cases share one Effects, so they clear it before each case.
class VehicleEffectsTest : public VehicleFixture {
protected:
    Effects* fx = nullptr;
    void SetUp() override {
        VehicleFixture::SetUp();
        fx = world.addSystem<Effects>();
    }
    int marks() const {
        int n = 0;
        // Adds 1 for each mark born after -1e8; entries with an earlier birth time are not
        // counted.
        for (const SkidMark& m : fx->skidMarks()) n += m.born > -1e8;
        return n;
    }
    // Live particles drawn as matter (smoke, dust, splash) and as light (sparks).
    std::pair<int, int> particles() const {
        std::vector<ParticleState> live;
        fx->particlesAt(world.time().time, live);
        int matter = 0, light = 0;
        // The conditional yields the counter itself, so += 1 raises either light or matter.
        for (const ParticleState& p : live) (p.additive ? light : matter) += 1;
        return {matter, light};
    }
};

TEST_F(VehicleEffectsTest, ASlideSmokesAndMarksTheRoadButOnlyDustsTheGrass) {
    auto ground = std::make_shared<EvenGround>();
    roads->setGround(ground);
    struct Row {
        const char* name;
        GroundFeel feel;
        bool marks;
    };
    for (Row r : {Row{"road", {}, true}, Row{"grass", {0.5f, 3.0f}, false}}) {
        SCOPED_TRACE(r.name);
        // The road service holds this same object, so changing feel here changes the ground for
        // the next car.
        ground->feel = r.feel;
        fx->clear();
        GameObject* obj = spawn("PoliceCar", Vec3(0, 0.2f, -1400));
        auto* car = obj->getComponent<VehicleController>();
        settle();
        // 1/60 s rounds to one frame, so speed is checked every frame, for at most 1200 frames.
        for (int n = 0; car->speedKmh() < 60 && n < 60 * 20; ++n) drive(car, {1, 0, 0, 0}, 1.0f / 60);
        EXPECT_EQ(particles().first, 0) << "rolling straight";
        EXPECT_EQ(marks(), 0);
        int most = 0;
        seconds(1, [&] {
            car->setInput({0, 0, 1, 1});
            // Particles expire, so the peak is kept; the callback runs before each step and sees
            // the previous frame's result.
            most = std::max(most, particles().first);
        });
        EXPECT_GT(most, 10) << "puffs from the sliding tyres";
        // Up to three marks still count as none.
        EXPECT_EQ(marks() > 3, r.marks);
        EXPECT_EQ(particles().second, 0) << "no sparks";
        world.destroy(obj);
        frames(1);
    }
}

TEST_F(VehicleEffectsTest, AHardCrashSparksAndATouchDoesNot) {
    for (float kmh : {12.0f, 60.0f}) {
        SCOPED_TRACE(kmh);
        fx->clear();
        GameObject* wall = addBox("Wall", Vec3(0, 1.5f, 35), Vec3(10, 3, 1));
        GameObject* obj = spawn("PoliceCar", Vec3(0, 0.2f, 0));
        auto* car = obj->getComponent<VehicleController>();
        settle();
        int sparks = 0;
        for (int n = 0; n < 60 * 15 && car->lastEventSerial() == 0; ++n) {
            // Throttle is cut at the target speed, so the car meets the wall at roughly 12 or 60
            // km/h.
            drive(car, {car->speedKmh() < kmh ? 1.0f : 0.0f, 0, 0, 0}, 1.0f / 60);
            sparks = std::max(sparks, particles().second);
        }
        ASSERT_EQ(car->lastEventSerial(), 1u) << "no impact";
        frames(1, [&] { sparks = std::max(sparks, particles().second); });
        const bool hard = car->events().back().strength >= VehicleController::kHardImpact;
        // 30 only separates the two cases: 12 must stay below kHardImpact, 60 must reach it.
        EXPECT_EQ(hard, kmh > 30);
        EXPECT_EQ(sparks > 5, hard);
        world.destroy(obj);
        world.destroy(wall);
        frames(1);
    }
}

TEST_F(VehicleEffectsTest, DrivingIntoWaterSplashes) {
    GameObject* water = addBox("Water", Vec3(0, 0.5f, 30), Vec3(10, 1, 10), true);
    // The box spans z 25 to 35, ahead of the car starting at z 0.
    water->getComponent<BoxCollider>()->setLayer(PhysicsLayer::Water);
    GameObject* obj = spawn("PoliceCar", Vec3(0, 0.2f, 0));
    auto* car = obj->getComponent<VehicleController>();
    settle();
    int most = 0;
    for (int n = 0; n < 60 * 6 && car->lastEventSerial() == 0; ++n) drive(car, {1, 0, 0, 0}, 1.0f / 60);
    ASSERT_EQ(car->events().back().kind, VehicleEvent::Kind::Splash);
    // The first sample is taken before stepping, so it sees the frame that raised the splash.
    frames(2, [&] { most = std::max(most, particles().first); });
    EXPECT_GT(most, 20);
}

} // namespace
} // namespace siren
