#include "game/GameSystems.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Effects.h"
#include "packages/vehicle/RoadService.h"
#include "game/GameRuntime.h"
#include "game/ads/AdSystem.h"
#include "game/ads/BrindleAdHandler.h"

namespace siren {

void installGameSystems(World& world, const RuntimeOptions& options) {
    (void)world;
    (void)options;
    // One line per system.
    world.addSystem<PhysicsSystem>();
    world.addSystem<RoadService>();
    world.addSystem<Effects>();
    world.addSystem<AdSystem>(world, AdSystemSetup::fromRuntime(options));
    BrindleAdHandler::registerStartupHook();
}

} // namespace siren
