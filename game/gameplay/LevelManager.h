#pragma once
// Level setup: turns the chosen mode, level and vehicle into a playable start. It activates the
// vehicle and gives it to the chase camera, activates the level's object, puts the vehicle on the
// level's starting point and shows the level's objective. A test mode lets a scene force the
// three values. Also starts free mode.
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace siren {

class GamePlayManager;

class LevelManager : public Component {
public:
    bool testMode = false;
    Ref<GamePlayManager> gpm;
    std::vector<Ref<GameObject>> levels, startingPoints;   // mode 1: entry n-1 is level n
    std::vector<Ref<GameObject>> levels2, startingPoints2; // mode 2
    Ref<GameObject> randomDestinationObj;
    std::vector<Ref<GameObject>> fuelStationDestinations, pickUpDestinations, randomDeliveryPoints;
    int32_t level = 1;
    int32_t character = 1;
    int32_t mode = 1;

    void awake() override;
    void start() override;

    void setPlayerVehicle();
    void loadLevel();
    void loadLevel2();
    void loadFreeMode();

    // The objective of a level of a mode (mode 1 or anything else: mode 2), from LevelTables;
    // empty for a level without one.
    static std::string objective(int32_t mode, int32_t level);

    static void describe(Describe<LevelManager>& d);

private:
    void load(int32_t modeNumber, const std::vector<Ref<GameObject>>& levelObjects,
              const std::vector<Ref<GameObject>>& points, const char* pointsField);
};

// Puts a vehicle on a starting point (placing the point on the city first when it follows a
// landmark). Level 4 copies the local rotation instead of the world rotation.
void placeOnStartingPoint(GameObject& vehicle, GameObject& point, bool localRotation);

} // namespace siren
