// The small visual behaviours of the city actors: the pulsing marker, the distance label, the
// launched arrows, the vehicle materials and the clamped rotation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "tests/game/GameFixture.h"
#include "game/actors/ClampRotation.h"
#include "game/actors/LoadPlayer.h"
#include "game/actors/LookAtTargetController.h"
#include "game/actors/MovingArrow.h"
#include "game/actors/MyLookAt.h"
#include "game/actors/ScalingObject.h"
#include "game/core/GameConstants.h"

namespace siren::test {
namespace {

// Steps small worlds frame by frame and compares what each behaviour leaves on its object: a
// scale, a text, a count of spawned arrows, a material list or a direction. Components that need
// their fields set first are added to an inactive object, which is then activated. The active
// character is a global shared between tests, so the test that changes it puts it back to 1.
TEST(Visuals, ScalingObjectPulsesBetweenOneAndTwo) {
    World world;
    GameObject* o = world.createObject("Pulse");
    o->addComponent<ScalingObject>();
    std::vector<int> at1, at2;
    for (int f = 1; f <= 40; ++f) {
        world.frame(InputState{}, 0.1f);
        float s = o->localScale().x;
        if (std::abs(s - 2) < 1e-4f) at2.push_back(f);
        if (std::abs(s - 1) < 1e-4f) at1.push_back(f);
    }
    ASSERT_FALSE(at2.empty());
    // With 0.1 s frames the first rise to 2 takes ten frames, and each later leg takes nine: 10,
    // 19, 28, 37. The front of at1 being 19 also shows that no earlier frame ends at scale 1.
    EXPECT_EQ(at2.front(), 10);
    ASSERT_FALSE(at1.empty());
    EXPECT_EQ(at1.front(), 19);
    EXPECT_NE(std::find(at2.begin(), at2.end(), 28), at2.end());
    EXPECT_NE(std::find(at1.begin(), at1.end(), 37), at1.end());
}

TEST(Visuals, DistanceTextRoundsHalvesToEven) {
    EXPECT_EQ(MyLookAt::distanceText(123.4f), "123 M");
    // 10.5 and 11.5 are exact in binary, so both are true ties: one goes down to 10, the other up
    // to 12.
    EXPECT_EQ(MyLookAt::distanceText(10.5f), "10 M");
    EXPECT_EQ(MyLookAt::distanceText(11.5f), "12 M");
}

TEST(Visuals, ArrowsLaunchEverySecondAndFlyingArrowsNeverOutliveTheirTarget) {
    registerTypesOnce();
    World world;
    world.setAssetRoot(SIREN_ASSETS);
    GameObject* dest = world.createObject("Dest");
    dest->setPosition(Vec3(0, 0, 200));
    GameObject* a = world.createObject("Arrow");
    a->setActive(false);
    auto* look = a->addComponent<LookAtTargetController>();
    look->Target = dest->ref();
    look->movingArrow.name = "FlyingArrow";
    a->setActive(true);
    auto flying = [&] { return world.findObjectsOfType<MovingArrow>().size(); };
    // The first launch comes after about 2 s, not 1: none after 119 frames, one after 121. Sixty
    // frames later there are two.
    for (int k = 0; k < 119; ++k) world.frame(InputState{}, 1.0f / 60);
    EXPECT_EQ(flying(), 0u);
    for (int k = 0; k < 2; ++k) world.frame(InputState{}, 1.0f / 60);
    EXPECT_EQ(flying(), 1u);
    for (int k = 0; k < 60; ++k) world.frame(InputState{}, 1.0f / 60);
    EXPECT_EQ(flying(), 2u);
    // Switching the launcher off first stops new launches, so the count can reach zero only if the
    // arrows already flying are removed along with their target.
    a->setActive(false);
    world.destroy(dest);
    world.frame(InputState{}, 1.0f / 60);
    world.frame(InputState{}, 1.0f / 60);
    EXPECT_EQ(flying(), 0u);
}

TEST(Visuals, LoadPlayerReplacesOneEntryAndToleratesMissingOnes) {
    World world;
    GameObject* o = world.createObject("Wheel");
    auto* r = o->addComponent<MeshRenderer>();
    r->materials = {"a", "b", "c"};
    o->setActive(false);
    auto* lp = o->addComponent<LoadPlayer>();
    lp->isWheel = true;
    lp->isBike = false;
    lp->materialToRender0 = {"m1", "m2", "m3"};
    // Characters count from one: 3 picks "m3", the third entry. Only the last of the renderer's
    // three slots changes.
    GameConstants::activeCharacter = 3;
    o->setActive(true);
    world.frame(InputState{}, 1.0f / 60);
    EXPECT_EQ(r->materials, (std::vector<std::string>{"a", "b", "m3"}));
    GameConstants::activeCharacter = 7; // no entry for it: nothing changes
    lp->loadBike();
    EXPECT_EQ(r->materials, (std::vector<std::string>{"a", "b", "m3"}));
    GameConstants::activeCharacter = 1;
}

TEST(Visuals, ClampRotationOverridesTheParent) {
    World world;
    GameObject* p = world.createObject("Parent");
    GameObject* c = world.createObject("Child", p);
    auto* clamp = c->addComponent<ClampRotation>();
    // A quaternion holds the half angle, so sin 45° and cos 45° give a 90° turn about y, which
    // swings forward from +z to +x. The parent's tilt would show up in f.y if it still reached the
    // child.
    clamp->y = std::sin(glm::radians(45.0f));
    clamp->w = std::cos(glm::radians(45.0f));
    p->setRotation(eulerDegrees(Vec3(30, 10, 5)));
    world.frame(InputState{}, 1.0f / 60);
    world.frame(InputState{}, 1.0f / 60);
    Vec3 f = c->forward();
    EXPECT_NEAR(f.x, 1, 1e-4);
    EXPECT_NEAR(f.y, 0, 1e-4);
}

} // namespace
} // namespace siren::test
