#pragma once
// A world with the real game types, the real assets and a headless platform on a temporary data folder.
#include "game/core/GameConstants.h"
#include "tests/game/GameFixture.h"

namespace siren::test {

struct FrontendFixture : GameFixture {
    void SetUp() override {
        setUpGame("frontend");
        GameConstants::policyPanelOn = true; // as after the privacy panel was answered
        prefs->setInt("privacy", 1); // consent given earlier: the privacy panel stays closed
        newWorld();
    }
    void newWorld() { newWorldOn(SIREN_ASSETS); }
    void runFor(float s) { frames(int(s * 60.0f + 0.5f)); }
};

} // namespace siren::test
