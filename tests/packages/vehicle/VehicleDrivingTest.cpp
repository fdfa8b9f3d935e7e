#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "engine/EngineTypes.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "packages/PackageTypes.h"
#include "tests/packages/vehicle/VehicleFixture.h"

namespace siren {
namespace {

class VehicleDriving : public VehicleFixture {};

struct TopSpeedCase {
    const char* tmpl;
};

class VehicleTopSpeed : public VehicleFixture, public ::testing::WithParamInterface<TopSpeedCase> {};

// Full throttle on the flat: the car gets close to its top speed and no further; then the brake
// stops it within about the distance its braking figure promises.
TEST_P(VehicleTopSpeed, ReachesItsTopSpeedAndBrakesToAStop) {
    GameObject* obj = spawn(GetParam().tmpl, Vec3(0, 0.2f, -1900));
    auto* car = obj->getComponent<VehicleController>();
    settle();
    ASSERT_TRUE(car->hasSpec());
    const float top = car->spec().topSpeedKmh;
    float fastest = 0;
    seconds(40, [&] {
        car->setInput({1, 0, 0, 0});
        fastest = std::max(fastest, car->speedKmh());
    });
    EXPECT_GT(car->speedKmh(), 0.9f * top);
    EXPECT_LT(fastest, 1.03f * top);
    EXPECT_GT(obj->up().y, 0.95f);
    EXPECT_LT(std::fabs(obj->position().x), 3.0f) << "pulls to one side";

    const float v0 = car->forwardSpeed();
    const Vec3 from = obj->position();
    int n = 0;
    while (car->speedKmh() > 1.0f && n++ < 60 * 30) {
        car->setInput({0, 1, 0, 0});
        world.frame(input, 1.0f / 60);
    }
    float dist = glm::length(obj->position() - from);
    float ideal = v0 * v0 / (2 * car->spec().brakeDeceleration);
    EXPECT_LT(dist, ideal * 1.4f) << "ideal " << ideal;
    EXPECT_GT(dist, ideal * 0.8f) << "ideal " << ideal;
}

INSTANTIATE_TEST_SUITE_P(Templates, VehicleTopSpeed,
                         ::testing::Values(TopSpeedCase{"PoliceCar"}, TopSpeedCase{"PoliceJeep"}, TopSpeedCase{"PoliceBus"},
                                           TopSpeedCase{"PoliceCar2"}, TopSpeedCase{"PoliceSportsCar"},
                                           TopSpeedCase{"PoliceSedan2"}, TopSpeedCase{"PolicePickup"},
                                           TopSpeedCase{"PoliceMinibus"}, TopSpeedCase{"PoliceArmoured"},
                                           TopSpeedCase{"PoliceMotorbike"}),
                         [](const auto& c) { return std::string(c.param.tmpl); });

TEST_F(VehicleDriving, SteeringTurnsTheWayItIsAsked) {
    for (float dir : {1.0f, -1.0f}) {
        SCOPED_TRACE(dir);
        GameObject* obj = spawn("PoliceCar", Vec3(dir * 30, 0.2f, 0));
        auto* car = obj->getComponent<VehicleController>();
        settle();
        drive(car, {0.6f, 0, 0, 0}, 2);
        drive(car, {0.3f, 0, dir, 0}, 2);
        // +1 is to the right (+X when facing +Z).
        EXPECT_GT(obj->forward().x * dir, 0.5f);
        EXPECT_GT(obj->up().y, 0.9f);
        world.destroy(obj);
        frames(1);
    }
}

TEST_F(VehicleDriving, SteeringLockShrinksWithSpeed) {
    GameObject* obj = spawn("PoliceCar", Vec3(0, 0.2f, -1400));
    auto* car = obj->getComponent<VehicleController>();
    settle();
    drive(car, {0, 0, 1, 0}, 1);
    float slow = car->steerAngle();
    drive(car, {1, 0, 0, 0}, 15);
    drive(car, {1, 0, 1, 0}, 0.5f);
    float fast = car->steerAngle();
    EXPECT_NEAR(slow, glm::radians(car->spec().maxSteerDegrees), 0.02f);
    EXPECT_LT(fast, slow * 0.6f);
}

// The wheels as drawn: the parts of the car's model (posed by VehicleLook), or wheel objects of the
// vehicle's wheel model under the car (a vehicle built of simple shapes). Either way they rest on the
// ground, the rear ones spin as the car rolls, and only the front ones steer.
TEST_F(VehicleDriving, WheelsSpinSteerAndSitOnTheGround) {
    for (bool modelParts : {true, false}) {
        SCOPED_TRACE(modelParts ? "model parts" : "wheel objects");
        GameObject* obj = spawn("PoliceCar", Vec3(modelParts ? 0.0f : 20.0f, 0.2f, 0));
        auto* car = obj->getComponent<VehicleController>();
        std::function<Vec3(bool)> centre; // of the front (true) or a rear wheel, car-local
        std::function<Quat(bool)> turn;
        if (modelParts) {
            auto* mr = obj->child("Body")->getComponent<MeshRenderer>();
            auto pose = [mr](bool front) {
                for (const PartOverride& o : mr->partOverrides())
                    if (o.part == (front ? "Wheel_FL" : "Wheel_RL")) return o;
                ADD_FAILURE() << "no pose for the wheel";
                return PartOverride{};
            };
            centre = [pose](bool front) { return pose(front).position; };
            turn = [pose](bool front) { return pose(front).rotation; };
        } else {
            frames(1); // the vehicle's figures are read
            ASSERT_EQ(car->spec().wheels.size(), 4u);
            GameObject* wheels[2];
            for (int i = 0; i < 2; ++i) {
                wheels[i] = world.createObject(i == 0 ? "WheelFL" : "WheelRL", obj);
                wheels[i]->setLocalPosition(car->spec().wheels[i == 0 ? 0 : 2].position);
                wheels[i]->addComponent<MeshRenderer>()->model = car->spec().wheelModel;
            }
            car->setSpec(car->spec()); // finds them
            centre = [wheels](bool front) { return wheels[front ? 0 : 1]->localPosition(); };
            turn = [wheels](bool front) { return wheels[front ? 0 : 1]->localRotation(); };
        }
        settle();
        // Resting on the ground: the wheel's bottom touches y = 0.
        EXPECT_NEAR(obj->position().y + centre(false).y, car->spec().wheelRadius, 0.03f);
        drive(car, {0.5f, 0, 0, 0}, 1);
        Quat before = turn(false);
        frames(3, [&] { car->setInput({0.5f, 0, 0, 0}); });
        EXPECT_LT(std::fabs(glm::dot(before, turn(false))), 0.9999f) << "rear wheel does not spin";
        drive(car, {0, 0, 1, 0}, 0.5f);
        // A steered wheel's axle turns about the vertical; the rear one's does not.
        Vec3 frontAxle = turn(true) * kRight, rearAxle = turn(false) * kRight;
        EXPECT_NEAR(std::fabs(rearAxle.z), 0, 1e-3f);
        EXPECT_GT(std::fabs(frontAxle.z), 0.3f);
        world.destroy(obj);
        frames(1);
    }
}

TEST_F(VehicleDriving, BrakeAtAStandstillReverses) {
    GameObject* obj = spawn("PoliceCar", Vec3(0, 0.2f, 0));
    auto* car = obj->getComponent<VehicleController>();
    settle();
    drive(car, {0, 1, 0, 0}, 4);
    EXPECT_LT(car->forwardSpeed(), -3.0f);
    EXPECT_GT(car->forwardSpeed(), -car->spec().reverseSpeed() * 1.05f);
    EXPECT_LT(obj->position().z, -5.0f);
}

TEST_F(VehicleDriving, NonFiniteInputIsIgnoredWithOneLogLine) {
    GameObject* obj = spawn("PoliceCar", Vec3(0, 0.2f, 0));
    auto* car = obj->getComponent<VehicleController>();
    settle();
    drive(car, {1, 0, 0, 0}, 1);
    LogCapture log;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    drive(car, {nan, 0, inf, 0}, 1);
    EXPECT_EQ(log.count("not a finite number"), 1);
    EXPECT_EQ(car->input().throttle, 1.0f); // the last good throttle stays
    EXPECT_EQ(car->input().steer, 0.0f);
    EXPECT_GT(car->forwardSpeed(), 5.0f);
    Vec3 p = obj->position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    drive(car, {0.5f, 0, 0, 0}, 0.1f);
    drive(car, {0, -inf, 0, 0}, 0.1f);
    EXPECT_EQ(log.count("not a finite number"), 2); // a new run of bad input is reported again
}

TEST_F(VehicleDriving, WheelRaysPassThroughTriggers) {
    // A flat trigger on the road (a mission point) must not lift the car.
    addBox("Zone", Vec3(0, 0.1f, 30), Vec3(8, 0.2f, 20), true);
    GameObject* obj = spawn("PoliceCar", Vec3(0, 0.2f, 0));
    auto* car = obj->getComponent<VehicleController>();
    settle();
    float onRoad = obj->position().y;
    float highest = onRoad;
    seconds(8, [&] {
        car->setInput({0.4f, 0, 0, 0});
        highest = std::max(highest, obj->position().y);
    });
    EXPECT_GT(obj->position().z, 45.0f) << "did not get past the zone";
    EXPECT_LT(highest - onRoad, 0.05f);
}

TEST_F(VehicleDriving, FlippedCarIsPutBackOnTheRoadAfterFourSeconds) {
    auto road = std::make_shared<LineRoad>();
    road->point = Vec3(5, 0, 0);
    road->fixed = false;
    roads->setQuery(road);
    GameObject* obj = spawn("PoliceCar", Vec3(0, 2, 10), eulerDegrees(Vec3(0, 0, 180)));
    auto* car = obj->getComponent<VehicleController>();
    seconds(3.5f);
    EXPECT_LT(obj->up().y, 0) << "should still lie on its roof";
    seconds(1.5f);
    EXPECT_GT(obj->up().y, 0.95f);
    EXPECT_NEAR(obj->position().x, 5, 0.3f);
    EXPECT_NEAR(obj->position().z, 10, 0.5f);
    seconds(2);
    EXPECT_GT(obj->up().y, 0.95f);
    EXPECT_LT(car->speedKmh(), 1.0f);
}

TEST_F(VehicleDriving, ResetActionPutsTheCarOnTheRoadFacingAlongIt) {
    auto road = std::make_shared<LineRoad>();
    road->point = Vec3(20, 0, 40);
    road->heading = Vec3(1, 0, 0);
    roads->setQuery(road);
    GameObject* obj = spawn("PoliceCar", Vec3(0, 0.2f, 0), Quat(1, 0, 0, 0), true);
    settle();
    input.down[size_t(Action::Reset)] = true;
    frames(1);
    input.down[size_t(Action::Reset)] = false;
    seconds(1);
    EXPECT_NEAR(obj->position().x, 20, 0.3f);
    EXPECT_NEAR(obj->position().z, 40, 0.3f);
    EXPECT_GT(obj->forward().x, 0.95f);
}

TEST_F(VehicleDriving, ParkedByAMissionItStaysPut) {
    GameObject* obj = spawn("PoliceCar", Vec3(0, 0.2f, 0));
    auto* car = obj->getComponent<VehicleController>();
    auto* rb = obj->getComponent<Rigidbody>();
    settle();
    drive(car, {1, 0, 0, 0}, 3);
    rb->setKinematic(true);
    Vec3 parked = obj->position();
    drive(car, {1, 0, 0, 0}, 6); // longer than the stuck reset would wait
    EXPECT_LT(glm::length(obj->position() - parked), 0.01f);
    rb->setKinematic(false);
    drive(car, {1, 0, 0, 0}, 2);
    EXPECT_GT(car->forwardSpeed(), 5.0f);
}

TEST_F(VehicleDriving, StuckAgainstAWallGoesBackOnTheRoadAfterFourSeconds) {
    auto road = std::make_shared<LineRoad>();
    road->point = Vec3(0, 0, -20);
    roads->setQuery(road);
    addBox("Wall", Vec3(0, 1.5f, 30), Vec3(10, 3, 1));
    GameObject* obj = spawn("PoliceCar", Vec3(0, 0.2f, 0));
    auto* car = obj->getComponent<VehicleController>();
    const FieldInfo* resets = car->type().field("resets");
    settle();
    int stoppedAt = -1, resetAt = -1;
    for (int f = 0; f < 60 * 15 && resetAt < 0; ++f) {
        car->setInput({1, 0, 0, 0});
        world.frame(input, 1.0f / 60);
        if (stoppedAt < 0 && obj->position().z > 20 && car->speedKmh() < 1.8f) stoppedAt = f;
        if (resets->get(*car).i > 0) resetAt = f;
    }
    ASSERT_GE(stoppedAt, 0) << "never reached the wall";
    ASSERT_GE(resetAt, 0) << "never reset";
    EXPECT_NEAR((resetAt - stoppedAt) / 60.0f, 4.0f, 0.6f);
    EXPECT_NEAR(obj->position().z, -20, 0.5f);
}

// Everywhere the same ground, for the surface tests.
// Grass and pavement cost speed and grip; the road is the fast line.
TEST_F(VehicleDriving, GrassAndPavementSlowTheCarAndLetItSlideSooner) {
    auto ground = std::make_shared<EvenGround>();
    roads->setGround(ground);
    struct Run {
        float speedKmh; // after 12 s flat out
        float slide;    // most of it in a hard turn at 50 km/h
    };
    auto run = [&](GroundFeel feel) {
        ground->feel = feel;
        GameObject* obj = spawn("PoliceCar", Vec3(0, 0.2f, -1400));
        auto* car = obj->getComponent<VehicleController>();
        settle();
        Run r{};
        drive(car, {1, 0, 0, 0}, 12);
        r.speedKmh = car->speedKmh();
        drive(car, {0, 1, 0, 0}, 2); // down to a crawl, then back up to 50
        for (int n = 0; car->speedKmh() < 50 && n < 60 * 20; ++n) drive(car, {1, 0, 0, 0}, 1.0f / 60);
        seconds(1.5f, [&] {
            car->setInput({0.5f, 0, 1, 0});
            r.slide = std::max(r.slide, car->slide());
        });
        EXPECT_EQ(car->wheelContacts().front().ground, feel) << "the car reads the ground under its wheels";
        world.destroy(obj);
        frames(1);
        return r;
    };
    const Run road = run({});
    const Run pavement = run({0.85f, 1.2f});
    const Run grass = run({0.5f, 3.0f});
    SCOPED_TRACE(::testing::Message() << "km/h road " << road.speedKmh << ", pavement " << pavement.speedKmh << ", grass "
                                    << grass.speedKmh << "; slide road " << road.slide << ", grass " << grass.slide);
    EXPECT_LT(pavement.speedKmh, road.speedKmh - 5);
    EXPECT_LT(grass.speedKmh, pavement.speedKmh - 10);
    EXPECT_LT(road.slide, 0.05f) << "holds the road in a hard turn";
    EXPECT_GT(grass.slide, 0.1f) << "washes out on grass in the same turn";
}

// At speed the handbrake breaks the rear wheels loose: the car swings round much further than it
// steers, and its rear tyres slide (smoke and skid marks) while the front ones roll.
TEST_F(VehicleDriving, TheHandbrakeAtSpeedSwingsTheTailOutIntoASlide) {
    auto turnAt60 = [&](float handbrake, float& rearSlip, float& frontSlip, float& slide) {
        GameObject* obj = spawn("PoliceCar", Vec3(0, 0.2f, -1400));
        auto* car = obj->getComponent<VehicleController>();
        settle();
        for (int n = 0; car->speedKmh() < 60 && n < 60 * 20; ++n) drive(car, {1, 0, 0, 0}, 1.0f / 60);
        const Vec3 before = obj->forward();
        rearSlip = frontSlip = slide = 0;
        float lowest = 1;
        seconds(1.0f, [&] {
            car->setInput({0, 0, 1, handbrake});
            const auto& c = car->wheelContacts();
            frontSlip = std::max(frontSlip, std::max(c[0].slip, c[1].slip));
            if (c[2].sliding && c[3].sliding) rearSlip = std::max(rearSlip, std::min(c[2].slip, c[3].slip));
            slide = std::max(slide, car->slide());
            lowest = std::min(lowest, obj->up().y);
        });
        EXPECT_GT(lowest, 0.9f) << "stays on its wheels";
        float turned = glm::degrees(std::acos(std::clamp(glm::dot(before, obj->forward()), -1.0f, 1.0f)));
        world.destroy(obj);
        frames(1);
        return turned;
    };
    float rearSteer, frontSteer, slideSteer, rearSlide, frontSlide, slideHandbrake;
    const float steered = turnAt60(0, rearSteer, frontSteer, slideSteer);
    const float swung = turnAt60(1, rearSlide, frontSlide, slideHandbrake);
    SCOPED_TRACE(::testing::Message() << "turned " << steered << " degrees steering, " << swung << " with the handbrake");
    EXPECT_GT(swung, steered * 1.8f);
    EXPECT_EQ(rearSteer, 0.0f) << "steering alone keeps the tail in line";
    EXPECT_GT(rearSlide, 3.0f) << "m/s the rear tyres slide";
    EXPECT_GT(slideHandbrake, 0.5f);
    EXPECT_LT(slideSteer, 0.05f);
}

// What the effects read: a crash into a wall is one impact event as strong as the car was fast, a
// touch is none; driving into water is one splash. Each event has the next serial number.
TEST_F(VehicleDriving, ImpactsAndSplashesArePublishedAsEvents) {
    addBox("Wall", Vec3(0, 1.5f, 40), Vec3(10, 3, 1));
    GameObject* water = addBox("Water", Vec3(30, 0.5f, 0), Vec3(10, 1, 10), true);
    water->getComponent<BoxCollider>()->setLayer(PhysicsLayer::Water);
    GameObject* obj = spawn("PoliceCar", Vec3(0, 0.2f, 0));
    auto* car = obj->getComponent<VehicleController>();
    settle();
    EXPECT_EQ(car->lastEventSerial(), 0u);
    float atWall = 0;
    for (int n = 0; n < 60 * 10 && car->lastEventSerial() == 0; ++n) {
        atWall = car->forwardSpeed();
        drive(car, {1, 0, 0, 0}, 1.0f / 60);
    }
    ASSERT_EQ(car->events().size(), 1u);
    const VehicleEvent hit = car->events().back();
    EXPECT_EQ(hit.kind, VehicleEvent::Kind::Impact);
    EXPECT_EQ(hit.serial, 1u);
    EXPECT_GT(hit.strength, VehicleController::kHardImpact) << "at " << atWall << " m/s";
    EXPECT_NEAR(hit.strength, atWall, atWall * 0.3f);
    EXPECT_NEAR(hit.point.z, 39.5f, 0.6f);
    EXPECT_LT(hit.normal.z, -0.9f) << "from the wall towards the car";
    // Parked against the wall with the throttle down: no new impact.
    drive(car, {0.3f, 0, 0, 0}, 1);
    EXPECT_EQ(car->lastEventSerial(), 1u);

    // The trigger zone ahead of the car reaches the water first: no splash until the car is in.
    car->gameObject().setPositionAndRotation(Vec3(30, 0.5f, -11), Quat(1, 0, 0, 0));
    frames(2);
    for (int n = 0; n < 60 * 5 && car->lastEventSerial() < 2; ++n) drive(car, {1, 0, 0, 0}, 1.0f / 60);
    ASSERT_EQ(car->lastEventSerial(), 2u);
    EXPECT_EQ(car->events().back().kind, VehicleEvent::Kind::Splash);
    EXPECT_GT(car->events().back().strength, 1.0f);
    drive(car, {1, 0, 0, 0}, 0.5f);
    EXPECT_EQ(car->lastEventSerial(), 2u) << "one splash for one plunge";
}

// A simple gearbox: flat out the car goes up through its gears, the revs climbing in each and
// dropping at each shift; braking down it comes back to first.
TEST_F(VehicleDriving, TheGearboxShiftsUpWithSpeedAndTheRevsDropAtEachShift) {
    GameObject* obj = spawn("PoliceCar", Vec3(0, 0.2f, -1400));
    auto* car = obj->getComponent<VehicleController>();
    settle();
    EXPECT_EQ(car->gear(), 1);
    int highest = 1, drops = 0;
    float lastRevs = car->engineRevs();
    seconds(30, [&] {
        car->setInput({1, 0, 0, 0});
        if (car->gear() > highest) {
            highest = car->gear();
            frames(6); // the revs settle into the new gear
            EXPECT_LT(car->engineRevs(), lastRevs - 0.1f) << "gear " << highest;
            ++drops;
        }
        lastRevs = car->engineRevs();
    });
    EXPECT_EQ(highest, 5);
    EXPECT_EQ(drops, 4);
    EXPECT_GT(car->engineRevs(), 0.85f) << "near the top of fifth at top speed";
    drive(car, {0, 1, 0, 0}, 1);
    EXPECT_TRUE(car->isBraking());
    for (int n = 0; n < 60 * 10 && car->forwardSpeed() > 0.5f; ++n) drive(car, {0, 1, 0, 0}, 1.0f / 60);
    drive(car, {0, 0, 0, 0}, 0.5f);
    EXPECT_EQ(car->gear(), 1);
    EXPECT_FALSE(car->isBraking()) << "stopped";
    drive(car, {0, 1, 0, 0}, 1.5f);
    EXPECT_EQ(car->gear(), -1);
    EXPECT_TRUE(car->isReversing());
}

TEST_F(VehicleDriving, HandbrakeStopsTheCarAndHoldsIt) {
    GameObject* obj = spawn("PoliceCar", Vec3(0, 0.2f, 0));
    auto* car = obj->getComponent<VehicleController>();
    settle();
    drive(car, {1, 0, 0, 0}, 3);
    float v = car->forwardSpeed();
    EXPECT_GT(v, 12.0f);
    drive(car, {0, 0, 0, 1}, 6);
    EXPECT_LT(car->speedKmh(), 1.0f);
    EXPECT_GT(obj->up().y, 0.95f);
}

TEST(VehicleWithoutPhysics, BadContentAndNoPhysicsNeverCrash) {
    registerEngineTypes();
    registerPackageTypes();
    World world;
    world.makeCurrent();
    world.setAssetRoot(SIREN_ASSETS);
    LogCapture log;
    GameObject* obj = world.instantiate("PoliceCar", Vec3(0), Quat(1, 0, 0, 0));
    ASSERT_NE(obj, nullptr);
    GameObject* other = world.createObject("Broken");
    other->addComponent<Rigidbody>();
    other->addComponent<VehicleController>()->vehicle = "../../etc/passwd";
    for (int i = 0; i < 30; ++i) world.frame(InputState{}, 1.0f / 60);
    EXPECT_TRUE(log.contains("'Broken'")) << "the error names the object";
    EXPECT_TRUE(log.contains("plain name"));
    EXPECT_EQ(obj->position(), Vec3(0));
}

} // namespace
} // namespace siren
