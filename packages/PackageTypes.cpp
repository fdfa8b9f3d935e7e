/*
 * Files the component classes of the motion, paths and vehicle packages in the type registry, each
 * under its own string key.
 */
#include "packages/PackageTypes.h"

#include "engine/core/TypeInfo.h"
#include "packages/motion/ConstantMove.h"
#include "packages/motion/ConstantRotate.h"
#include "packages/paths/PathMover.h"
#include "packages/vehicle/Autopilot.h"
#include "packages/vehicle/CarControls.h"
#include "packages/vehicle/ChaseCamera.h"
#include "packages/vehicle/MotorbikeController.h"
#include "packages/vehicle/PlayerCarInput.h"
#include "packages/vehicle/PoliceSiren.h"
#include "packages/vehicle/VehicleAudio.h"
#include "packages/vehicle/VehicleEffects.h"
#include "packages/vehicle/VehicleLook.h"
#include "packages/vehicle/VehicleController.h"

namespace siren {

// The template argument chooses the class and the string is the name it goes by; the compiler does
// not tie the two together, so renaming a class leaves the old name in place until the string is
// changed as well. A new component type needs its header included and its own add call.
void registerPackageTypes() {
    // One line per component type.
    TypeRegistry::add<ConstantMove>("ConstantMove");
    TypeRegistry::add<ConstantRotate>("ConstantRotate");
    TypeRegistry::add<PathMover>("PathMover");
    TypeRegistry::add<Autopilot>("Autopilot");
    TypeRegistry::add<CarControls>("CarControls");
    TypeRegistry::add<ChaseCamera>("ChaseCamera");
    TypeRegistry::add<MotorbikeController>("MotorbikeController");
    TypeRegistry::add<PlayerCarInput>("PlayerCarInput");
    TypeRegistry::add<PoliceSiren>("PoliceSiren");
    TypeRegistry::add<VehicleAudio>("VehicleAudio");
    TypeRegistry::add<VehicleLook>("VehicleLook");
    TypeRegistry::add<VehicleEffects>("VehicleEffects");
    TypeRegistry::add<VehicleController>("VehicleController");
}

} // namespace siren
