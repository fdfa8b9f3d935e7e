#include "game/GameTypes.h"

#include "engine/EngineTypes.h"
#include "packages/PackageTypes.h"

namespace siren {
// One function a folder, each in its folder's *Types.cpp.
void registerActorTypes();
void registerAdTypes();
void registerCityTypes();
void registerFrontendTypes();
void registerGameplayTypes();
}

namespace siren {

void registerGameTypes() {
    registerFrontendTypes();
    registerGameplayTypes();
    registerActorTypes();
    registerCityTypes();
    registerAdTypes();
}

void registerAllTypes() {
    registerEngineTypes();
    registerPackageTypes();
    registerGameTypes();
}

} // namespace siren
