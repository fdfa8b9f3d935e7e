// Vehicle tuning: an accepted file has every figure the vehicle needs; errors name file and field.
#include "packages/vehicle/VehicleSpec.h"
#include "tests/fuzz/FuzzTarget.h"

SIREN_FUZZ_TARGET(vehicle) {
    siren::VehicleSpec spec;
    std::string error;
    if (!siren::parseVehicleSpec(input, "vehicles/fuzz.json", spec, error)) {
        if (error.rfind("vehicles/fuzz.json: ", 0) != 0) siren::fuzz::fail("the error does not name the file: " + error);
        siren::fuzz::requirePrintable(error, "vehicle error");
        return;
    }
    if (spec.wheels.size() < 3 || spec.wheels.size() > 8 || !(spec.mass >= 50 && spec.mass <= 50000))
        siren::fuzz::fail("an accepted vehicle has figures outside their ranges");
}
