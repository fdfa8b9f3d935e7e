// A traffic car stays level: its heading is kept, any tilt dropped.
#include <gtest/gtest.h>

#include "game/actors/StraightTraffic.h"
#include "tests/game/actors/ActorsFixture.h"

namespace siren::test {
namespace {

struct StraightTrafficTest : Actors {};

TEST_F(StraightTrafficTest, KeepsTheHeadingAndDropsTilt) {
    GameObject* o = world.createObject("Car");
    o->addComponent<StraightTraffic>();
    o->setLocalRotation(eulerDegrees(Vec3(25, 40, -30)));
    frames(2);
    Vec3 e = toEulerDegrees(o->localRotation());
    EXPECT_NEAR(e.x, 0, 1e-3);
    EXPECT_NEAR(e.z, 0, 1e-3);
    Vec3 f = o->forward();
    EXPECT_NEAR(f.y, 0, 1e-4);
}

} // namespace
} // namespace siren::test
