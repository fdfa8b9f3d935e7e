/*
 * Sets up the run from the static choices in GameConstants, which test mode overwrites in awake.
 * In start the vehicle is placed first, because both the level and the free-mode branch read the
 * manager's player to move it to a starting point. Both story modes share one load routine that
 * differs only in its lists and objective text. Missing scene objects are logged and the rest of
 * the setup goes on where it can.
 */
#include "game/gameplay/LevelManager.h"
#include "game/gameplay/MissionChecks.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Text.h"
#include "game/core/GameConstants.h"
#include "game/gameplay/DialogScript.h"
#include "game/gameplay/GamePlayManager.h"
#include "game/gameplay/LevelTables.h"
#include "game/gameplay/PlaceAtLandmark.h"
#include "game/gameplay/Timer.h"
#include "packages/vehicle/ChaseCamera.h"

namespace siren {

void LevelManager::describe(Describe<LevelManager>& d) {
    d.field("testMode", &LevelManager::testMode)
        .field("gpm", &LevelManager::gpm)
        .field("levels", &LevelManager::levels)
        .field("startingPoints", &LevelManager::startingPoints)
        .field("levels2", &LevelManager::levels2)
        .field("startingPoints2", &LevelManager::startingPoints2)
        .field("randomDestinationObj", &LevelManager::randomDestinationObj)
        .field("fuelStationDestinations", &LevelManager::fuelStationDestinations)
        .field("pickUpDestinations", &LevelManager::pickUpDestinations)
        .field("randomDeliveryPoints", &LevelManager::randomDeliveryPoints)
        .field("level", &LevelManager::level)
        .field("character", &LevelManager::character)
        .field("mode", &LevelManager::mode)
        .op("setPlayerVehicle", &LevelManager::setPlayerVehicle)
        .op("loadLevel", &LevelManager::loadLevel)
        .op("loadLevel2", &LevelManager::loadLevel2)
        .op("loadFreeMode", &LevelManager::loadFreeMode);
}

namespace {

// Null for an index past the end as well as for an empty reference, so callers need one check for
// both.
GameObject* entry(const std::vector<Ref<GameObject>>& list, size_t index) {
    return index < list.size() ? list[index].get() : nullptr;
}

} // namespace

// Returns a copy, and an empty string when the table has no row, so the caller can show the result
// without a check.
std::string LevelManager::objective(int32_t modeNumber, int32_t levelNumber) {
    const std::string* text = LevelTables::current().objective(modeNumber, levelNumber);
    return text ? *text : std::string();
}

// A point that follows a landmark is moved before its position and rotation are read; otherwise
// the vehicle would land where the point stood before.
void placeOnStartingPoint(GameObject& vehicle, GameObject& point, bool localRotation) {
    if (auto* follow = point.getComponent<PlaceAtLandmark>()) follow->placeNow();
    vehicle.setPosition(point.position());
    if (localRotation)
        vehicle.setLocalRotation(point.localRotation());
    else
        vehicle.setRotation(point.rotation());
}

// Written in awake so the forced values are in place when start reads them to choose the vehicle
// and the level.
void LevelManager::awake() {
    if (!testMode) return;
    GameConstants::activeLevel = level;
    GameConstants::activeCharacter = character;
    GameConstants::activeMode = mode;
}

void LevelManager::start() {
    // Runs ahead of the refusal check, so content errors are logged for a refused level too.
    reportMissionProblems(*this); // content errors name the level and the object
    // A level whose data lacks what a run needs is refused by the gameplay controller: no run.
    if (GamePlayManager* g = gpm.get(); g && g->levelRefused()) return;
    // Must come before the load calls: it sets the manager's player, and without that they have no
    // vehicle to move. A free-mode request wins over activeMode, and a mode other than 1 loads as
    // mode 2.
    setPlayerVehicle();
    if (GameConstants::freeModeRequested)
        loadFreeMode();
    else if (GameConstants::activeMode == 1)
        loadLevel();
    else
        loadLevel2();
}

void LevelManager::setPlayerVehicle() {
    GamePlayManager* g = gpm.get();
    Log::debug("char: " + std::to_string(GameConstants::activeCharacter));
    if (!g) {
        Log::error("LevelManager '" + gameObject().path() + "': field 'gpm' is empty: no vehicle placed");
        return;
    }
    // A pointer to the manager's field, null for a number outside 1 to 10. The field itself can
    // also be empty in this scene, hence the two checks.
    const Ref<GameObject>* choice = g->vehicleField(GameConstants::activeCharacter);
    if (!choice || !choice->get()) {
        // Never a run without a player: a number outside the selection, or a scene without that
        // vehicle, drives vehicle 1.
        Log::warning("activeCharacter " + std::to_string(GameConstants::activeCharacter) +
                     " has no vehicle in this scene: placing vehicle 1");
        choice = &g->policeCar;
    }
    GameObject* vehicle = choice->get();
    if (!vehicle) {
        Log::error("GamePlayManager '" + g->gameObject().path() + "': the vehicle for activeCharacter 1 is not set");
        return;
    }
    if (GameObject* controls = g->carControls.get()) controls->setActive(true);
    if (GameObject* cam = g->carCam.get()) cam->setActive(true);
    // The player reference and the camera target are set before the vehicle is activated and the
    // run starts, so code run by those two calls finds them in place.
    g->player = vehicle->ref();
    if (GameObject* cam = g->carCam.get())
        if (auto* chase = cam->getComponent<ChaseCamera>()) chase->setTarget(vehicle);
    vehicle->setActive(true);
    g->startGame();
}

void LevelManager::loadLevel() { load(1, levels, startingPoints, "startingPoints"); }

void LevelManager::loadLevel2() { load(2, levels2, startingPoints2, "startingPoints2"); }

// Activates the level's object, shows its objective, then moves the vehicle. Level n uses entry
// n-1 of both lists, so level 3 reads index 2. A missing level object or starting point is logged
// without undoing what was already set up.
void LevelManager::load(int32_t modeNumber, const std::vector<Ref<GameObject>>& levelObjects,
                        const std::vector<Ref<GameObject>>& points, const char* pointsField) {
    const int32_t n = GameConstants::activeLevel;
    if (n < 1 || n > GamePlayManager::kLastLevel) return; // no level object: the vehicle stays where the scene put it
    const size_t index = size_t(n - 1);
    const std::string where = "LevelManager '" + gameObject().path() + "': ";
    if (GameObject* levelObject = entry(levelObjects, index))
        levelObject->setActive(true);
    else
        Log::error(where + "field '" + (modeNumber == 1 ? "levels" : "levels2") + "' has no object for level " +
                   std::to_string(n));
    GamePlayManager* g = gpm.get();
    // An empty objective is still written to the dialog and the HUD label, replacing the text that
    // was there.
    const std::string text = objective(modeNumber, n);
    if (g) {
        if (DialogScript* ds = g->dialogScript.get()) ds->showLevelObjective(text);
        if (Text* label = g->objTxt.get()) label->text = text;
    }
    GameObject* vehicle = g ? g->player.get() : nullptr;
    GameObject* point = entry(points, index);
    if (!point) {
        Log::error(where + "field '" + pointsField + "' has no starting point for level " + std::to_string(n));
        return;
    }
    // Only level 4 takes the local rotation, in both modes.
    if (vehicle) placeOnStartingPoint(*vehicle, *point, n == 4);
}

void LevelManager::loadFreeMode() {
    GamePlayManager* g = gpm.get();
    if (!g) return;
    if (startingPoints.empty()) {
        Log::error("LevelManager '" + gameObject().path() + "': field 'startingPoints' is empty: free mode starts where the vehicle is");
    } else {
        Platform* p = world().platform();
        // Without a platform the first point is used. The pick goes through entry, so an index
        // past the end or an empty slot leaves the vehicle where it is.
        int index = p ? p->randomInt(0, int(startingPoints.size())) : 0;
        GameObject* vehicle = g->player.get();
        GameObject* point = entry(startingPoints, size_t(index));
        if (vehicle && point) placeOnStartingPoint(*vehicle, *point, false);
    }
    // Free mode runs without a time limit, so the timer's whole object is switched off before the
    // first destination is shown.
    if (Timer* t = g->time.get()) t->gameObject().setActive(false);
    g->showRandomDestionation();
}

} // namespace siren
