// What the car shows of its driving: the body leans out of a turn and dips under braking, within
// bounds, and settles level; the brake and reversing lamps follow the pedals.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "packages/vehicle/VehicleLook.h"
#include "tests/packages/vehicle/VehicleFixture.h"

namespace siren {
namespace {

class VehicleLookTest : public VehicleFixture {
protected:
    GameObject* obj = nullptr;
    VehicleController* car = nullptr;
    VehicleLook* look = nullptr;
    MeshRenderer* model = nullptr;
    void SetUp() override {
        VehicleFixture::SetUp();
        obj = spawn("PoliceCar", Vec3(0, 0.2f, -1400));
        car = obj->getComponent<VehicleController>();
        look = obj->getComponent<VehicleLook>();
        ASSERT_NE(look, nullptr);
        model = obj->child("Body")->getComponent<MeshRenderer>();
        settle();
    }
    // A part of the model as posed, in world axes (the model's renderer sits on the car's axes).
    Quat part(const char* name) const {
        for (const PartOverride& o : model->partOverrides())
            if (o.part == name) return obj->rotation() * o.rotation;
        return obj->rotation();
    }
    float emissive(const char* name) const {
        for (const PartOverride& o : model->partOverrides())
            if (o.part == name) return o.emissiveIntensity;
        return -1;
    }
    Vec3 bodyUp() const { return part("Body") * Vec3(0, 1, 0); }
    Vec3 bodyRight() const { return part("Body") * Vec3(1, 0, 0); }
    Vec3 bodyForward() const { return part("Body") * Vec3(0, 0, 1); }
    float degreesBetween(Vec3 a, Vec3 b) const {
        return glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)));
    }
};

TEST_F(VehicleLookTest, TheBodyLeansOutOfATurnAndDipsUnderBrakingThenSettles) {
    // Pulling away the body squats (nose up) and does not lean.
    float squat = 0;
    for (int n = 0; car->speedKmh() < 70 && n < 60 * 20; ++n) {
        drive(car, {1, 0, 0, 0}, 1.0f / 60);
        squat = std::max(squat, glm::dot(bodyForward(), obj->up()));
    }
    EXPECT_GT(squat, std::sin(glm::radians(0.5f)));
    EXPECT_LT(degreesBetween(bodyRight(), obj->right()), 0.2f) << "no lean driving straight";

    // A steady turn: the top of the body goes away from the turn's centre.
    float outwards = 0, most = 0;
    seconds(1.5f, [&] {
        car->setInput({0.6f, 0, 1, 0});
        Rigidbody* rb = car->body();
        const Vec3 towardsCentre = glm::normalize(glm::cross(rb->angularVelocity(), rb->velocity()));
        outwards = -glm::dot(bodyUp(), towardsCentre);
        most = std::max(most, degreesBetween(bodyUp(), obj->up()));
    });
    EXPECT_GT(outwards, std::sin(glm::radians(1.0f))) << "leans out of the turn";
    EXPECT_LE(most, look->maxLean + 0.01f);
    EXPECT_LT(degreesBetween(part("LightBar") * Vec3(0, 1, 0), bodyUp()), 0.01f) << "the light bar leans with the roof";
    EXPECT_LT(degreesBetween(part("Wheel_RR") * Vec3(1, 0, 0), obj->right()), 0.01f) << "the wheels do not lean";

    // Straight again: it sways back upright.
    drive(car, {0.6f, 0, 0, 0}, 2);
    EXPECT_LT(degreesBetween(bodyRight(), obj->right()), 0.3f);

    // Hard braking: the nose dips; the brake lamps are lit.
    float nose = 0;
    seconds(0.6f, [&] {
        car->setInput({0, 1, 0, 0});
        nose = std::max(nose, -glm::dot(bodyForward(), obj->up()));
    });
    EXPECT_GT(nose, std::sin(glm::radians(0.5f))) << "the nose dips";
    EXPECT_GT(look->brakeLight(), 0.95f);
    EXPECT_GT(emissive("BrakeLights"), 0.6f) << "the model's brake lamps";
    EXPECT_FALSE(look->reverseLight());
    EXPECT_EQ(emissive("ReverseLights"), 0);
    for (int n = 0; n < 60 * 10 && car->speedKmh() > 0.5f; ++n) drive(car, {0, 1, 0, 0}, 1.0f / 60);
    drive(car, {0, 0, 0, 0}, 1.5f);
    EXPECT_LT(look->brakeLight(), 0.05f) << "off once the car stands";
    EXPECT_LT(emissive("BrakeLights"), 0.05f);
    EXPECT_LT(degreesBetween(bodyUp(), obj->up()), 0.3f);
    // Backing up: the reversing lamps.
    drive(car, {0, 1, 0, 0}, 1.5f);
    EXPECT_TRUE(car->isReversing());
    EXPECT_TRUE(look->reverseLight());
    EXPECT_EQ(emissive("ReverseLights"), 1);
}

TEST_F(VehicleLookTest, AParkedCarStandsLevelAndAHiddenOneComesBackLevel) {
    for (int n = 0; car->speedKmh() < 60 && n < 60 * 20; ++n) drive(car, {1, 0, 0, 0}, 1.0f / 60);
    drive(car, {0.6f, 0, 1, 0}, 0.8f);
    ASSERT_GT(std::fabs(look->roll()), glm::radians(0.5f));
    obj->setActive(false);
    EXPECT_EQ(look->roll(), 0);
    EXPECT_LT(degreesBetween(bodyUp(), obj->up()), 0.01f);
    obj->setActive(true);
    car->body()->isKinematic = true; // parked by a mission
    seconds(1);
    EXPECT_LT(std::fabs(look->roll()), glm::radians(0.1f));
    EXPECT_LT(std::fabs(look->pitch()), glm::radians(0.1f));
}

// A model on display, without a VehicleController (the showroom): it stands at rest with its brake
// and reversing lamps dark.
TEST_F(VehicleFixture, AModelOnDisplayStandsWithThePedalsLampsDark) {
    GameObject* shown = world.createObject("Shown");
    shown->addComponent<VehicleLook>();
    auto* mr = world.createObject("Body", shown)->addComponent<MeshRenderer>();
    mr->model = "police_sedan";
    frames(2);
    float brake = -1, reverse = -1;
    for (const PartOverride& o : mr->partOverrides()) {
        if (o.part == "BrakeLights") brake = o.emissiveIntensity;
        if (o.part == "ReverseLights") reverse = o.emissiveIntensity;
        if (o.part == "Body") {
            EXPECT_EQ(o.rotation, Quat(1, 0, 0, 0));
        }
    }
    EXPECT_EQ(brake, 0);
    EXPECT_EQ(reverse, 0);
}

} // namespace
} // namespace siren
