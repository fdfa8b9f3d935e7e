// What the car shows of its driving: the body leans out of a turn and dips under braking, within
// bounds, and settles level; the brake and reversing lamps follow the pedals.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelAsset.h"
#include "packages/vehicle/MotorbikeController.h"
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

// The motorbike leans into its turns, its wheels and its rider with it; the rider is a person model
// in the saddle (hips on the seat, hands at the bars), and tips off when the bike goes down.
TEST_F(VehicleFixture, TheMotorbikeAndItsRiderLeanIntoATurnTogether) {
    GameObject* bike = spawn("PoliceMotorbike", Vec3(0, 0.2f, -1400));
    auto* car = bike->getComponent<VehicleController>();
    auto* look = bike->getComponent<VehicleLook>();
    auto* crash = bike->getComponent<MotorbikeController>();
    ASSERT_TRUE(car && look && crash);
    GameObject* rider = crash->rider.get();
    ASSERT_NE(rider, nullptr);
    auto* riderModel = rider->getComponent<MeshRenderer>();
    ASSERT_NE(riderModel, nullptr);
    EXPECT_EQ(riderModel->model, "person_rider");
    for (const char* part : {"Hips", "Torso", "Head", "Arm_L", "Arm_R", "Leg_L", "Leg_R"}) EXPECT_TRUE(riderModel->hasPart(part)) << part;
    seconds(1); // on its wheels
    // In the saddle: its figure spans the seat's top to the bars, over the bike's middle.
    const ModelAsset* a = riderModel->modelAsset();
    ASSERT_NE(a, nullptr);
    const Vec3 lo = Vec3(rider->worldMatrix() * Vec4(a->boundsMin, 1)) - bike->position();
    const Vec3 hi = Vec3(rider->worldMatrix() * Vec4(a->boundsMax, 1)) - bike->position();
    EXPECT_GT(hi.y, 1.3f);
    EXPECT_LT(hi.y, 1.85f);
    EXPECT_GT(lo.y, 0.1f) << "feet on the pegs, not on the road";
    EXPECT_NEAR(hi.z, 0.5f, 0.15f) << "hands at the bars (at z 0.42)";
    auto* bodyModel = bike->child("Body")->getComponent<MeshRenderer>();
    auto posed = [&](const char* name) {
        for (const PartOverride& o : bodyModel->partOverrides())
            if (o.part == name) return bike->rotation() * o.rotation;
        return bike->rotation();
    };
    for (int n = 0; car->speedKmh() < 50 && n < 60 * 20; ++n) drive(car, {1, 0, 0, 0}, 1.0f / 60);
    float inwards = 0, riderWithBike = 90, wheelWithBike = 90;
    seconds(1.2f, [&] {
        car->setInput({0.5f, 0, 1, 0});
        Rigidbody* rb = car->body();
        const Vec3 towardsCentre = glm::normalize(glm::cross(rb->angularVelocity(), rb->velocity()));
        const Vec3 up = posed("Body") * Vec3(0, 1, 0);
        inwards = glm::dot(up, towardsCentre);
        riderWithBike = glm::degrees(std::acos(std::clamp(glm::dot(rider->up(), up), -1.0f, 1.0f)));
        wheelWithBike = glm::degrees(std::acos(std::clamp(glm::dot(posed("Wheel_R") * Vec3(1, 0, 0), posed("Body") * Vec3(1, 0, 0)), -1.0f, 1.0f)));
    });
    EXPECT_GT(inwards, std::sin(glm::radians(5.0f))) << "leans into the turn";
    EXPECT_LT(riderWithBike, 0.5f) << "the rider leans with the bike";
    EXPECT_LT(wheelWithBike, 0.5f) << "the wheels lean with the bike";
    // Down: the rider tips over, away from the saddle.
    crash->setCrash();
    seconds(1);
    EXPECT_GT(glm::degrees(std::acos(std::clamp(glm::dot(rider->up(), bike->up()), -1.0f, 1.0f))), 45.0f);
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
