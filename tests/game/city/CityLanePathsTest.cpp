// A traffic car on the shipped city's lanes drives on for ever without a jump.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/city/CityLanePaths.h"
#include "game/city/CityMap.h"
#include "game/city/CityModel.h"
#include "packages/paths/PathMover.h"

namespace siren {
namespace {

// The loop takes 20000 steps of 1, twenty kilometres in all, and after each one the straight
// distance from the last position may not exceed 1. On a bend the chord is shorter than the path,
// so only an upper bound holds.
TEST(CityLanePaths, TrafficDrivesTwentyKilometresWithoutAJumpOrAnEnd) {
    auto city = std::make_shared<const CityModel>(
        CityModel::build(CityMap::load(std::string(SIREN_ASSETS) + "/city/city.map")));
    World world;
    world.makeCurrent();
    GameObject* car = world.createObject("car");
    auto* mover = car->addComponent<PathMover>();
    mover->speed = 0;
    std::mt19937 rng(7);
    // The fixed seed makes every run take the same turns. The lambda needs at least one choice,
    // since a remainder by zero is undefined, and it holds rng by reference.
    mover->chooseNext = [&](const std::vector<int>& choices) { return size_t(rng() % choices.size()); };
    world.frame(InputState{}, 1.0f / 60);
    mover->followNetwork(std::make_shared<CityLanePaths>(city), 0);

    std::set<int> lanesDriven;
    glm::vec3 last = car->position();
    for (int step = 0; step < 20000; ++step) {
        mover->advance(1.0f);
        glm::vec3 p = car->position();
        ASSERT_LE(glm::length(p - last), 1.0f + 1e-3f) << "jump at step " << step << " lane " << mover->networkPath();
        ASSERT_FALSE(mover->finished) << "ran out of road at step " << step;
        // The lane search runs on every fiftieth step only, 400 times over the drive.
        if (step % 50 == 0) {
            ASSERT_LT(city->lanes.nearestLane(p).distance, 0.05f) << "off the lanes at step " << step;
        }
        lanesDriven.insert(mover->networkPath());
        last = p;
    }
    EXPECT_GT(lanesDriven.size(), 200u);  // it wanders the city rather than circling one block
}

} // namespace
} // namespace siren
