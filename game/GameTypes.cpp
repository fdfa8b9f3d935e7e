#include "game/GameTypes.h"

#include "engine/EngineTypes.h"
#include "engine/core/TypeInfo.h"
#include "packages/PackageTypes.h"
#include "game/frontend/SettingsPanel.h"
#include "game/gameplay/BestTimeBoard.h"
#include "game/gameplay/Countdown.h"
#include "game/gameplay/DialogScript.h"
#include "game/gameplay/DoneSceneFadeInOut.h"
#include "game/gameplay/GamePlayManager.h"
#include "game/gameplay/HudReadout.h"
#include "game/gameplay/LevelManager.h"
#include "game/gameplay/Minimap.h"
#include "game/gameplay/PlaceAtLandmark.h"
#include "game/gameplay/Timer.h"

namespace siren {
void registerFrontendTypes();
void registerActorTypes();
void registerCityTypes();
void registerAdTypes();
}

namespace siren {

void registerGameTypes() {
    registerFrontendTypes();
    registerActorTypes();
    registerCityTypes();
    registerAdTypes();
    // One line per component type, e.g. TypeRegistry::add<Timer>("Timer");
    TypeRegistry::add<SettingsPanel>("SettingsPanel");
    TypeRegistry::add<GamePlayManager>("GamePlayManager");
    TypeRegistry::add<DoneSceneFadeInOut>("DoneSceneFadeInOut");
    TypeRegistry::add<LevelManager>("LevelManager");
    TypeRegistry::add<Timer>("Timer");
    TypeRegistry::add<Countdown>("Countdown");
    TypeRegistry::add<DialogScript>("DialogScript");
    TypeRegistry::add<PlaceAtLandmark>("PlaceAtLandmark");
    TypeRegistry::add<Minimap>("Minimap");
    TypeRegistry::add<HudReadout>("HudReadout");
    TypeRegistry::add<BestTimeBoard>("BestTimeBoard");
}

void registerAllTypes() {
    registerEngineTypes();
    registerPackageTypes();
    registerGameTypes();
}

} // namespace siren
