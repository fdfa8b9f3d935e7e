#include "game/GameSystems.h"

#include "engine/core/World.h"
#include "game/GameRuntime.h"

namespace siren {

void installGameSystems(World& world, const RuntimeOptions& options) {
    (void)world;
    (void)options;
    // One line per system, e.g. world.addSystem<PhysicsSystem>();
}

} // namespace siren
