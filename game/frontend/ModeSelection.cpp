/*
 * Records the chosen mode, or the request for free mode, in GameConstants and then loads the next
 * scene. The values are set before loadScene(), so the scene that follows finds them in place.
 */
#include "game/frontend/ModeSelection.h"

#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "game/core/GameConstants.h"
#include "game/core/SceneNames.h"
#include "game/frontend/HandOver.h"
#include "game/frontend/MenuHelpers.h"

namespace siren {

void ModeSelection::start() {
    if (Platform* p = world().platform()) p->setScreenOrientation(ScreenOrientation::LandscapeLeft);
}

// val is stored as given, so the caller must pass 1 or 2.
void ModeSelection::toLevelSelection(int val) {
    menu::click(btnSound);
    menu::show(loading);
    GameConstants::activeMode = val;
    // Drops a request left by toFreeMode(), for example when the player comes back and picks a
    // mission instead.
    GameConstants::freeModeRequested = false;
    world().loadScene(scenes::kLevelSelection);
}

void ModeSelection::selectScene(int selectedScene) {
    menu::click(btnSound);
    GameConstants::activeMode = selectedScene;
    GameConstants::freeModeRequested = false;
    world().loadScene(scenes::kLevelSelection);
}

void ModeSelection::toGamePlay() {
    menu::click(btnSound);
    GameConstants::activeMode = 2;
    // This path passes no level or vehicle screen, so earlier choices are reused and need
    // checking. The mode must be set first, because the open levels are looked up for activeMode.
    if (world().prefs()) sanitizeHandOver(*world().prefs());
    world().loadScene(scenes::kGamePlay);
}

void ModeSelection::toVehicleSelection() {
    menu::click(btnSound);
    GameConstants::activeMode = 2;
    menu::show(loading);
    world().loadScene(scenes::kVehicleSelection);
}

// Leaves activeMode as it was; only the flag marks free mode.
void ModeSelection::toFreeMode() {
    menu::click(btnSound);
    GameConstants::freeModeRequested = true;
    menu::show(loading);
    world().loadScene(scenes::kVehicleSelection);
}

void ModeSelection::toMainMenu() {
    menu::click(btnSound);
    world().loadScene(scenes::kMainMenu);
}

void ModeSelection::describe(Describe<ModeSelection>& d) {
    d.field("btnSound", &ModeSelection::btnSound)
        .field("loading", &ModeSelection::loading)
        .op("toLevelSelection", &ModeSelection::toLevelSelection)
        .op("selectScene", &ModeSelection::selectScene)
        .op("toGamePlay", &ModeSelection::toGamePlay)
        .op("toVehicleSelection", &ModeSelection::toVehicleSelection)
        .op("toMainMenu", &ModeSelection::toMainMenu)
        .op("toFreeMode", &ModeSelection::toFreeMode);
}

} // namespace siren
