// The front end's component types (menus, daily reward, intro, privacy consent, settings).
#include "engine/core/TypeInfo.h"
#include "game/core/DateMaster.h"
#include "game/frontend/BgSoundController.h"
#include "game/frontend/CharacterSelection.h"
#include "game/frontend/CutSceneDirector.h"
#include "game/frontend/LevelSelection.h"
#include "game/frontend/MainMenu.h"
#include "game/frontend/ModeSelection.h"
#include "game/frontend/PrivacyPolicy.h"
#include "game/frontend/SettingsPanel.h"
#include "game/frontend/ShowroomCamera.h"

namespace siren {

// Adds each component class to TypeRegistry under a string identical to its C++ name. The classes
// do not register themselves here; that happens when this function is called, so a type added to
// the list needs its header included above too. DateMaster is listed along with the others
// although its header belongs to game/core.
void registerFrontendTypes() {
    TypeRegistry::add<BgSoundController>("BgSoundController");
    TypeRegistry::add<CharacterSelection>("CharacterSelection");
    TypeRegistry::add<CutSceneDirector>("CutSceneDirector");
    TypeRegistry::add<DateMaster>("DateMaster");
    TypeRegistry::add<LevelSelection>("LevelSelection");
    TypeRegistry::add<MainMenu>("MainMenu");
    TypeRegistry::add<ModeSelection>("ModeSelection");
    TypeRegistry::add<PrivacyPolicy>("PrivacyPolicy");
    TypeRegistry::add<SettingsPanel>("SettingsPanel");
    TypeRegistry::add<ShowroomCamera>("ShowroomCamera");
}

} // namespace siren
