// Scene points that follow the city: a landmark's kerb point, moved along and beside the lane.
#include "engine/core/Log.h"
#include "game/city/CityBuilder.h"
#include "game/city/CityModel.h"
#include "game/gameplay/GameplayFixture.h"
#include "game/gameplay/PlaceAtLandmark.h"

namespace siren::test {
namespace {

// Builds the real city from the shipped assets and checks where PlaceAtLandmark puts an object.
// The fixture runs one frame to build the city and refuses to go on if that failed. Tests then
// make a point and run a frame before comparing it with the landmark's own data.
struct PlaceAtLandmarkTest : GameplayFixture {
    CityBuilder* city = nullptr;
    void SetUp() override {
        GameplayFixture::SetUp();
        world->setAssetRoot(SIREN_ASSETS);
        GameObject* o = world->createObject("City");
        city = o->addComponent<CityBuilder>();
        // None of these tests touches physics, so the city is built without colliders.
        city->colliders = false;
        frames(1);
        ASSERT_TRUE(city->built()) << city->loadError;
    }
    GameObject* point(const char* landmark, float along, float beside) {
        GameObject* o = world->createObject("Point");
        // A recognisable start: still being at (1, 2, 3) later means the point was not placed.
        o->setPosition(Vec3(1, 2, 3));
        auto* p = o->addComponent<PlaceAtLandmark>();
        p->landmark = landmark;
        p->along = along;
        p->beside = beside;
        p->height = 0.5f;
        return o;
    }
};

TEST_F(PlaceAtLandmarkTest, StandsOnTheKerbMovedAlongAndBesideTheLaneFacingAlongIt) {
    const Landmark* lm = city->model()->findLandmark("City Prison");
    ASSERT_NE(lm, nullptr);
    GameObject* o = point("City Prison", 6, 1.5f);
    frames(1);
    // Flattened and brought to length 1, so that `along` and `beside` are plain distances even
    // where the lane slopes.
    const Vec3 heading = glm::normalize(Vec3(lm->heading.x, 0, lm->heading.z));
    const Vec3 right = glm::cross(kUp, heading);
    const Vec3 expected = lm->kerbPoint + heading * 6.0f + right * 1.5f + Vec3(0, 0.5f, 0);
    EXPECT_LT(glm::distance(o->position(), expected), 1e-3f);
    EXPECT_GT(glm::dot(o->forward(), heading), 0.999f);
    // Right is the landmark's side: a positive `beside` moves towards its entrance.
    GameObject* aside = point("City Prison", 0, 1.5f);
    frames(1);
    // The height is taken off first to compare like with like. A step of 1.5 must bring the point
    // more than 1 nearer to the entrance, which a step to the wrong side could not do.
    EXPECT_LT(glm::distance(aside->position() - Vec3(0, 0.5f, 0), lm->entrance),
              glm::distance(lm->kerbPoint, lm->entrance) - 1.0f);
}

TEST_F(PlaceAtLandmarkTest, AnUnknownLandmarkKeepsTheScenePositionWithOneLine) {
    LogCapture log;
    GameObject* o = point("Nowhere Tower", 0, 0);
    // Two frames, so that a point which tried again and logged in each frame would be caught by
    // the count.
    frames(2);
    auto* p = o->getComponent<PlaceAtLandmark>();
    EXPECT_FALSE(p->placeNow()); // a second call changes nothing and logs nothing
    EXPECT_EQ(o->position(), Vec3(1, 2, 3));
    EXPECT_EQ(log.count("no landmark 'Nowhere Tower'"), 1);
}

} // namespace
} // namespace siren::test
