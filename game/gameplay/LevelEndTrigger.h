#pragma once
// A stand-in for a level's final point until the mission points arrive: the first time the player
// vehicle enters its trigger zone it stops the level timer and completes the level. Reacts once,
// however many of the vehicle's colliders enter. When it starts it is the current destination: the
// minimap shows it and the player vehicle's autopilot (when switched on) drives to it.
#include "engine/core/Component.h"

namespace siren {

class GamePlayManager;

class LevelEndTrigger : public Component {
public:
    Ref<GamePlayManager> gpm;
    bool reached = false;

    void start() override;
    void onTriggerEnter(Collider& other) override;

    static void describe(Describe<LevelEndTrigger>& d);
};

} // namespace siren
