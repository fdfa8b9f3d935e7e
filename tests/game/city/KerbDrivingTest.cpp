// Cars and the city's kerbs: every vehicle mounts a raised pavement and drops off it again,
// square on and at a slant, without sticking on the kerb's face or tipping.
#include <gtest/gtest.h>

#include <cmath>

#include "game/city/CityModel.h"
#include "tests/packages/vehicle/VehicleFixture.h"

namespace siren {
namespace {

class KerbDriving : public VehicleFixture {};

struct KerbCase {
    const char* tmpl;
    float angleDegrees; // between the car's path and the kerb's face: 90 is square on
};

class KerbCrossing : public KerbDriving, public ::testing::WithParamInterface<KerbCase> {};

TEST_P(KerbCrossing, MountsThePavementAndLeavesItAgain) {
    const CityStyle style;
    const float top = style.sidewalkTop;
    // A pavement 8 m wide across the car's path: its kerbs at z = 10 (up) and z = 18 (down).
    addBox("pavement", Vec3(0, top * 0.5f, 14), Vec3(400, top, 8));
    const float a = glm::radians(GetParam().angleDegrees);
    const Vec3 heading(std::cos(a), 0, std::sin(a));
    GameObject* obj = spawn(GetParam().tmpl, Vec3(0, 0.2f, 0), lookRotation(heading));
    auto* car = obj->getComponent<VehicleController>();
    settle();
    const float restHeight = obj->position().y;
    // Roll up to the kerb at a town speed, then hold it there.
    float highest = 0;
    bool onTop = false;
    int n = 0;
    for (; n < 60 * 20 && obj->position().z < 26; ++n) {
        car->setInput({car->speedKmh() < 25 ? 0.6f : 0.0f, 0, 0, 0});
        world.frame(input, 1.0f / 60);
        const float z = obj->position().z;
        if (z > 12.5f && z < 15.5f) {
            highest = std::max(highest, obj->position().y);
            onTop = true;
        }
        ASSERT_GT(obj->up().y, 0.8f) << "tipped at z " << z;
    }
    EXPECT_TRUE(onTop) << "never reached the pavement's middle; stopped at z " << obj->position().z;
    EXPECT_GT(highest, restHeight + top * 0.6f) << "drove through the pavement instead of over it";
    EXPECT_GT(obj->position().z, 26.0f) << "stuck at the kerb: z " << obj->position().z << " after " << n / 60.0f << " s";
    EXPECT_GT(car->speedKmh(), 10.0f);
}

INSTANTIATE_TEST_SUITE_P(Vehicles, KerbCrossing,
                         ::testing::Values(KerbCase{"PoliceCar", 90}, KerbCase{"PoliceCar", 30}, KerbCase{"PoliceSportsCar", 90},
                                           KerbCase{"PoliceSportsCar", 30}, KerbCase{"PoliceArmoured", 60},
                                           KerbCase{"PoliceBus", 60}, KerbCase{"PoliceMotorbike", 90},
                                           KerbCase{"PoliceMotorbike", 45}),
                         [](const auto& c) { return std::string(c.param.tmpl) + "_at_" + std::to_string(int(c.param.angleDegrees)); });

} // namespace
} // namespace siren
