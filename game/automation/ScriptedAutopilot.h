#pragma once
// `autopilot on` in a script: the player vehicle's Autopilot drives to the current objective, from
// level to level. The objective is, in this order: a passenger of the level still to board (the
// nearest; the car waits by it while it walks over), else the destination the guidance arrows aim
// at. The route comes from the city (level setup gives the autopilot the road router). Switched
// on, it stays on across scene loads: each new run's vehicle is engaged as soon as it is placed.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace siren {

class GameObject;

class GamePlayManager;

// What the autopilot should drive to now; null when there is nothing to reach.
GameObject* scriptObjective(const World& world);
GameObject* scriptObjective(const World& world, GamePlayManager* gpm);

class ScriptedAutopilot final : public WorldSystem {
public:
    void set(World& world, bool on);
    bool on() const { return on_; }
    void beginFrame(World& world) override;
    // The run's controller, looked up again only after a scene load: a search of every component
    // each frame would cost more than the run itself.
    GamePlayManager* manager(const World& world);

private:
    bool on_ = false;
    Ref<GamePlayManager> gpm_;
};

// The script runner's autopilot provider for this world; empty outside the gameplay scene.
std::function<void(bool on)> scriptedAutopilotProvider(World& world);

} // namespace siren
