#include "packages/PackageTypes.h"

#include "engine/core/TypeInfo.h"
#include "packages/motion/ConstantMove.h"
#include "packages/motion/ConstantRotate.h"
#include "packages/paths/PathMover.h"

namespace siren {

void registerPackageTypes() {
    // One line per component type.
    TypeRegistry::add<ConstantMove>("ConstantMove");
    TypeRegistry::add<ConstantRotate>("ConstantRotate");
    TypeRegistry::add<PathMover>("PathMover");
}

} // namespace siren
