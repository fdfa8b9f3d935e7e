#include "packages/PackageTypes.h"

#include "engine/core/TypeInfo.h"

namespace siren {

void registerPackageTypes() {
    // One line per component type, e.g. TypeRegistry::add<PathMover>("PathMover");
}

} // namespace siren
