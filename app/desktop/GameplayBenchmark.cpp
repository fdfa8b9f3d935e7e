#include "app/desktop/GameplayBenchmark.h"

#include "engine/core/World.h"
#include "game/GameRuntime.h"
#include "game/automation/ScriptedAutopilot.h"
#include "game/core/SceneNames.h"

namespace siren {

bool setUpGameplayBenchmark(GameRuntime& runtime, std::string& error) {
    World& world = runtime.world();
    world.makeCurrent();
    if (world.activeSceneName() != scenes::kGamePlay && !world.loadSceneNow(scenes::kGamePlay)) {
        error = "the gameplay scene does not load: " + world.lastLoadError();
        return false;
    }
    auto autopilot = scriptedAutopilotProvider(world);
    if (!autopilot) {
        error = "no autopilot in the gameplay scene";
        return false;
    }
    autopilot(true);
    return true;
}

} // namespace siren
