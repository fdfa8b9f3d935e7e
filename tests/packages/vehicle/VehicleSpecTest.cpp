#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/scene/SceneLoader.h"
#include "packages/vehicle/VehicleSpec.h"

namespace siren {
namespace {

const char* const kSelectable[] = {"policeCar", "policeJeep", "policeBus", "policeCar2", "policeSportsCar"};

// What the vehicle selection shows for vehicles 1..5: topSpeed, acceleration, handling, braking.
constexpr std::array<std::array<float, 4>, 5> kFigures{{
    {0.33f, 0.40f, 0.44f, 0.30f},
    {0.27f, 0.45f, 0.33f, 0.28f},
    {0.50f, 0.45f, 0.66f, 0.50f},
    {0.55f, 0.40f, 0.54f, 0.60f},
    {0.60f, 0.50f, 0.40f, 0.57f},
}};

VehicleSpec load(const std::string& name) {
    VehicleSpec s;
    std::string err;
    EXPECT_TRUE(loadVehicleSpec(SIREN_ASSETS, name, s, err)) << err;
    return s;
}

TEST(VehicleSpecFiles, SelectableVehiclesCarryTheSelectionFigures) {
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(kSelectable[i]);
        VehicleSpec s = load(kSelectable[i]);
        EXPECT_FLOAT_EQ(s.displayTopSpeed, kFigures[i][0]);
        EXPECT_FLOAT_EQ(s.displayAcceleration, kFigures[i][1]);
        EXPECT_FLOAT_EQ(s.displayHandling, kFigures[i][2]);
        EXPECT_FLOAT_EQ(s.displayBraking, kFigures[i][3]);
        EXPECT_EQ(s.wheels.size(), 4u);
    }
    load("policeMotorbike");
}

// A higher figure on the slider must mean a faster, quicker, sharper or harder-braking car.
TEST(VehicleSpecFiles, TuningFollowsTheFigures) {
    std::vector<VehicleSpec> specs;
    for (const char* n : kSelectable) specs.push_back(load(n));
    struct Figure {
        const char* what;
        float (*shown)(const VehicleSpec&);
        float (*physical)(const VehicleSpec&);
    };
    const Figure figures[] = {
        {"top speed", [](const VehicleSpec& s) { return s.displayTopSpeed; }, [](const VehicleSpec& s) { return s.topSpeedKmh; }},
        {"acceleration", [](const VehicleSpec& s) { return s.displayAcceleration; },
         [](const VehicleSpec& s) { return s.engineForce / s.mass; }},
        {"handling", [](const VehicleSpec& s) { return s.displayHandling; }, [](const VehicleSpec& s) { return s.maxSteerDegrees; }},
        {"braking", [](const VehicleSpec& s) { return s.displayBraking; },
         [](const VehicleSpec& s) { return s.brakeDeceleration; }},
    };
    for (const Figure& f : figures)
        for (size_t a = 0; a < specs.size(); ++a)
            for (size_t b = 0; b < specs.size(); ++b)
                if (f.shown(specs[a]) < f.shown(specs[b]) - 1e-4f) {
                    EXPECT_LT(f.physical(specs[a]), f.physical(specs[b]))
                        << f.what << ": " << kSelectable[a] << " vs " << kSelectable[b];
                }
}

// One edit of the patrol car's file per row; the load must fail naming the file and the field.
struct BadSpec {
    const char* find;
    const char* replace;
    const char* field;
    const char* why;
};

class VehicleSpecErrors : public ::testing::TestWithParam<BadSpec> {};

TEST_P(VehicleSpecErrors, NameFileAndField) {
    const BadSpec& p = GetParam();
    std::string text, err;
    ASSERT_TRUE(readAssetFile(std::string(SIREN_ASSETS) + "/vehicles/policeCar.json", text, err)) << err;
    size_t at = text.find(p.find);
    ASSERT_NE(at, std::string::npos) << p.find;
    text.replace(at, std::string(p.find).size(), p.replace);
    VehicleSpec s;
    s.name = "untouched";
    EXPECT_FALSE(parseVehicleSpec(text, "vehicles/policeCar.json", s, err));
    EXPECT_NE(err.find("vehicles/policeCar.json"), std::string::npos) << err;
    EXPECT_NE(err.find(std::string("'") + p.field + "'"), std::string::npos) << err;
    EXPECT_NE(err.find(p.why), std::string::npos) << err;
    EXPECT_EQ(s.name, "untouched"); // a failed load leaves the caller's spec alone
}

INSTANTIATE_TEST_SUITE_P(
    Table, VehicleSpecErrors,
    ::testing::Values(BadSpec{"\"topSpeed\": 0.33,", "", "display.topSpeed", "missing"},
                      BadSpec{"\"braking\": 0.3", "\"braking\": 1.5", "display.braking", "from 0 to 1, found 1.5"},
                      BadSpec{"\"handling\": 0.44", "\"handling\": -0.1", "display.handling", "from 0 to 1, found -0.1"},
                      BadSpec{"\"mass\": 1400", "\"mass\": -1", "mass", "from 50 to 50000, found -1"},
                      BadSpec{"\"topSpeedKmh\": 143", "\"topSpeedKmh\": \"fast\"", "topSpeedKmh", "found a text"},
                      BadSpec{"\"stiffness\": 30", "\"stiffness\": 0", "suspension.stiffness", "from 5 to 300, found 0"},
                      BadSpec{"[-0.78, 0.35, 1.35]", "[-0.78, 0.35]", "wheels[0].position", "a list of 3 numbers, found 2"},
                      BadSpec{"\"highSpeedSteerDegrees\": 7.5", "\"highSpeedSteerDegrees\": 50", "highSpeedSteerDegrees",
                              "larger than"},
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
