#include "game/GameSystems.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Effects.h"
#include "engine/ui/PanelKeys.h"
#include "packages/vehicle/RoadService.h"
#include "game/GameRuntime.h"
#include "game/ads/AdSystem.h"
#include "game/ads/BrindleAdHandler.h"
#include "game/core/SceneNames.h"
#include "game/replay/RunRecorder.h"

namespace siren {

void installGameSystems(World& world, const RuntimeOptions& options) {
    (void)world;
    (void)options;
    // One line per system. The recorder comes first: it sees each frame's input before anyone takes from it.
    auto* recorder = world.addSystem<RunRecorder>(
        world, RunRecorder::Setup{options.replayFolder, scenes::kGamePlay, options.replay != nullptr});
    world.addSystem<PhysicsSystem>();
    world.addSystem<RoadService>();
    world.addSystem<Effects>();
    AdSystemSetup ads = AdSystemSetup::fromRuntime(options);
    ads.replaying = options.replay != nullptr;
    if (!ads.replaying) ads.tape = [recorder](const AdTapeEntry& e) { recorder->adSaid(e); };
    world.addSystem<AdSystem>(world, std::move(ads)); // takes the back key first while an ad covers
    world.addSystem<PanelKeys>();
    BrindleAdHandler::registerStartupHook();
}

} // namespace siren
