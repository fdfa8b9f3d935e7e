// The cut scene shows the model of the passenger picked up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/actors/LoadPassenger.h"
#include "game/core/GameConstants.h"
#include "tests/game/actors/ActorsFixture.h"

namespace siren::test {
namespace {

// Activates a cut-scene object under several passenger numbers and checks which of its three
// models is switched on.
struct LoadPassengerTest : Actors {};

TEST_F(LoadPassengerTest, ShowsThePickedUpModel) {
    GameObject* o = world.createObject("CutScene");
    // Kept inactive while the model list is filled, so the first activation already finds all
    // three.
    o->setActive(false);
    std::vector<GameObject*> models;
    for (int k = 0; k < 3; ++k) models.push_back(world.createObject("M" + std::to_string(k), o));
    auto* lp = o->addComponent<LoadPassenger>();
    for (auto* m : models) lp->passenger.push_back(m->ref());
    struct Case {
        int passenger;
        std::vector<bool> shown;
    };
    // Passenger n shows model n - 1, and 0 shows none. Number 5 exceeds the three models and falls
    // back to the first.
    for (const Case& c : {Case{0, {false, false, false}}, Case{1, {true, false, false}}, Case{3, {false, false, true}},
                          Case{5, {true, false, false}}}) {
        // Set before activation, because that is when the choice is made.
        GameConstants::activePassenger = c.passenger;
        o->setActive(true);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(models[k]->activeSelf(), c.shown[k]) << c.passenger << " " << k;
        o->setActive(false);
    }
}

} // namespace
} // namespace siren::test
