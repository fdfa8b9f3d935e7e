// The mission gameplay's component types: the run's controller and its panels, level setup, the
// timer and countdown, the objective dialog, the mission points and the HUD's readouts.
#include "engine/core/TypeInfo.h"
#include "game/gameplay/ArrivalScene.h"
#include "game/gameplay/BestTimeBoard.h"
#include "game/gameplay/Car.h"
#include "game/gameplay/Countdown.h"
#include "game/gameplay/DestinationPoint.h"
#include "game/gameplay/DialogScript.h"
#include "game/gameplay/DoneSceneFadeInOut.h"
#include "game/gameplay/GamePlayManager.h"
#include "game/gameplay/HudReadout.h"
#include "game/gameplay/LevelManager.h"
#include "game/gameplay/Minimap.h"
#include "game/gameplay/PlaceAtLandmark.h"
#include "game/gameplay/Player.h"
#include "game/gameplay/Timer.h"

namespace siren {

void registerGameplayTypes() {
    TypeRegistry::add<ArrivalScene>("ArrivalScene");
    TypeRegistry::add<BestTimeBoard>("BestTimeBoard");
    TypeRegistry::add<Car>("Car");
    TypeRegistry::add<Countdown>("Countdown");
    TypeRegistry::add<DestinationPoint>("DestinationPoint");
    TypeRegistry::add<DialogScript>("DialogScript");
    TypeRegistry::add<DoneSceneFadeInOut>("DoneSceneFadeInOut");
    TypeRegistry::add<GamePlayManager>("GamePlayManager");
    TypeRegistry::add<HudReadout>("HudReadout");
    TypeRegistry::add<LevelManager>("LevelManager");
    TypeRegistry::add<Minimap>("Minimap");
    TypeRegistry::add<PlaceAtLandmark>("PlaceAtLandmark");
    TypeRegistry::add<Player>("Player");
    TypeRegistry::add<Timer>("Timer");
}

} // namespace siren
