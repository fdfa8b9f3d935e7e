#include "game/GameTypes.h"

#include "engine/EngineTypes.h"
#include "engine/core/TypeInfo.h"
#include "packages/PackageTypes.h"

namespace siren {

void registerGameTypes() {
    // One line per component type, e.g. TypeRegistry::add<Timer>("Timer");
}

void registerAllTypes() {
    registerEngineTypes();
    registerPackageTypes();
    registerGameTypes();
}

} // namespace siren
