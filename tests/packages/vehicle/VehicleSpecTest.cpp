/*
 * Holds the vehicle files and their parser to their promises. The fleet tests load real files
 * through load and check the figures derived from them, including a steering lock that shrinks
 * with speed. The parameterised suite spoils the text of policeCar.json one edit at a time and
 * reads the parser's message, and the last test covers broken text, an unknown name and a path
 * given as a name. Because the edits search for exact text, retuning that vehicle file can mean
 * updating the table too.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/scene/SceneLoader.h"
#include "packages/vehicle/VehicleSpec.h"

namespace siren {
namespace {

// The ten vehicles of the selection, and how each is built.
const char* const kFleetFiles[] = {"policeCar",     "policeJeep",    "policeBus",     "policeCar2",     "policeSportsCar",
                              "policeSedan2",  "policePickup",  "policeMinibus", "policeArmoured", "policeMotorbike"};

// A failed load is recorded but does not stop the caller, since a fatal assertion cannot be used
// in a function that returns a value; the test then runs on with whatever the spec holds.
VehicleSpec load(const std::string& name) {
    VehicleSpec s;
    std::string err;
    EXPECT_TRUE(loadVehicleSpec(SIREN_ASSETS, name, s, err)) << err;
    return s;
}

TEST(VehicleSpecFiles, EveryVehicleOfTheFleetLoadsWithItsDrivingFigures) {
    for (const char* name : kFleetFiles) {
        SCOPED_TRACE(name);
        VehicleSpec s = load(name);
        EXPECT_EQ(s.wheels.size(), 4u);
        // The driving follows the figures: a file that says 0.5 drives like one.
        VehicleSpec again = s;
        // Deriving a second time must change nothing, to the last bit, so the derivation may not
        // build on its own earlier results.
        again.deriveDrivingFigures();
        EXPECT_EQ(again.topSpeedKmh, s.topSpeedKmh);
        EXPECT_EQ(again.engineForce, s.engineForce);
        EXPECT_GT(s.topSpeedKmh, 100.0f);
        EXPECT_GT(s.steerLock(0.1f), s.steerLock(25.0f)) << "steering calms with speed";
    }
}

// Full steering at speed asks for the cornering acceleration, whatever the speed or the wheelbase.
TEST(VehicleSpecFiles, TheSteeringLockFallsWithTheSquareOfTheSpeed) {
    VehicleSpec s = load("policeCar");
    EXPECT_FLOAT_EQ(s.steerLock(0), glm::radians(s.maxSteerDegrees));
    for (float v : {15.0f, 23.3f, 35.0f}) {
        SCOPED_TRACE(v);
        // tan(lock) / wheelbase is one over the turning radius, and v * v / radius is the sideways
        // acceleration. From 15 to 35 the curvature must therefore fall by (35 / 15) squared,
        // about 5.4 times.
        const float curvature = std::tan(s.steerLock(v)) / s.wheelbase();
        EXPECT_NEAR(curvature * v * v, s.corneringAcceleration, 1e-3f);
    }
}

// One edit of the patrol car's file per row; the load must fail naming the file and the field.
struct BadSpec {
    const char* find;
    const char* replace;
    // Dotted path of the key, with an index for list items, written without quotes because the
    // test adds them.
    const char* field;
    const char* why;
};

class VehicleSpecErrors : public ::testing::TestWithParam<BadSpec> {};

TEST_P(VehicleSpecErrors, NameFileAndField) {
    const BadSpec& p = GetParam();
    std::string text, err;
    ASSERT_TRUE(readAssetFile(std::string(SIREN_ASSETS) + "/vehicles/policeCar.json", text, err)) << err;
    size_t at = text.find(p.find);
    // Stops the row when the file no longer holds the text; otherwise there would be no position
    // to replace at.
    ASSERT_NE(at, std::string::npos) << p.find;
    text.replace(at, std::string(p.find).size(), p.replace);
    VehicleSpec s;
    s.name = "untouched";
    EXPECT_FALSE(parseVehicleSpec(text, "vehicles/policeCar.json", s, err));
    EXPECT_NE(err.find("vehicles/policeCar.json"), std::string::npos) << err;
    // The quotes make the whole path count: 'stiffness' alone would not satisfy a row that expects
    // 'suspension.stiffness'.
    EXPECT_NE(err.find(std::string("'") + p.field + "'"), std::string::npos) << err;
    EXPECT_NE(err.find(p.why), std::string::npos) << err;
    EXPECT_EQ(s.name, "untouched"); // a failed load leaves the caller's spec alone
}

// Edits keep the JSON well formed, so that the field check fails and not the syntax: the first row
// removes the comma along with its key.
INSTANTIATE_TEST_SUITE_P(
    Table, VehicleSpecErrors,
    ::testing::Values(BadSpec{"\"topSpeed\": 0.33,", "", "display.topSpeed", "missing"},
                      BadSpec{"\"braking\": 0.3", "\"braking\": 1.5", "display.braking", "from 0 to 1, found 1.5"},
                      BadSpec{"\"handling\": 0.44", "\"handling\": -0.1", "display.handling", "from 0 to 1, found -0.1"},
                      BadSpec{"\"mass\": 1400", "\"mass\": -1", "mass", "from 50 to 50000, found -1"},
                      BadSpec{"\"reverseSpeedKmh\": 30", "\"reverseSpeedKmh\": \"fast\"", "reverseSpeedKmh", "found a text"},
                      BadSpec{"\"mass\": 1400", "\"mass\": 1400, \"topSpeedKmh\": 143", "topSpeedKmh", "no longer read"},
                      BadSpec{"\"antiRoll\"", "\"antiroll\"", "antiroll", "not a key"},
                      BadSpec{"\"travel\": 0.25", "\"travel\": 0.25, \"bump\": 1", "suspension.bump", "not a key"},
                      BadSpec{"\"stiffness\": 30", "\"stiffness\": 0", "suspension.stiffness", "from 5 to 300, found 0"},
                      BadSpec{"[-0.78, 0.35, 1.35]", "[-0.78, 0.35]", "wheels[0].position", "a list of 3 numbers, found 2"},
                      BadSpec{"\"wheel\": \"wheel\"", "\"wheel\": \"\"", "models.wheel", "non-empty"}));

TEST(VehicleSpecFiles, BrokenOrMissingFilesAreErrors) {
    VehicleSpec s;
    std::string err;
    EXPECT_FALSE(parseVehicleSpec("{ \"name\": ", "vehicles/x.json", s, err));
    EXPECT_NE(err.find("vehicles/x.json"), std::string::npos) << err;
    EXPECT_FALSE(loadVehicleSpec(SIREN_ASSETS, "noSuchVehicle", s, err));
    EXPECT_NE(err.find("noSuchVehicle"), std::string::npos) << err;
    // A name from scene content never reaches outside assets/vehicles.
    EXPECT_FALSE(loadVehicleSpec(SIREN_ASSETS, "../templates/PoliceCar", s, err));
    EXPECT_NE(err.find("plain name"), std::string::npos) << err;
}

} // namespace
} // namespace siren
