/*
 * Prepares the gameplay scene for a benchmark without a player: setUpGameplayBenchmark() loads the
 * scene if it is not active and switches the autopilot on, and each call of
 * GameplayBenchmarkPlayer clicks ObjectiveOkBtn if it was found.
 */
#include "app/desktop/GameplayBenchmark.h"

#include "engine/automation/ObjectLookup.h"
#include "engine/core/GameObject.h"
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
    // Has to follow the load, as the autopilot is looked for in the gameplay scene.
    auto autopilot = scriptedAutopilotProvider(world);
    if (!autopilot) {
        error = "no autopilot in the gameplay scene";
        return false;
    }
    autopilot(true);
    return true;
}

void GameplayBenchmarkPlayer::operator()(GameRuntime& runtime) {
    // A failed search is not repeated either, because searched_ is set before the lookup.
    if (!searched_) {
        // Looked up once: a name search walks every object of the scene.
        searched_ = true;
        if (GameObject* o = lookupObject(runtime.world(), "ObjectiveOkBtn", nullptr).object) ok_ = o->getComponent<Button>();
    }
    if (Button* b = ok_.get()) b->click(); // does nothing while the box is hidden
}

} // namespace siren
