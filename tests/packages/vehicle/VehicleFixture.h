#pragma once
// A flat box ground with the physics bridge, the engine and package types registered, and helpers to
// place the shipped vehicle templates and run the world frame by frame.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/EngineTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "packages/PackageTypes.h"
#include "packages/vehicle/PlayerCarInput.h"
#include "packages/vehicle/RoadService.h"
#include "packages/vehicle/VehicleController.h"

namespace siren {

// Road points along the line x = roadX (or anywhere, for a fixed point), heading +Z.
class LineRoad : public RoadQuery {
public:
    Vec3 point{0};
    Vec3 heading{0, 0, 1};
    bool fixed = true;
    std::optional<RoadPoint> nearestRoadPoint(Vec3 near) const override {
        RoadPoint p;
        p.position = fixed ? point : Vec3(point.x, point.y, near.z);
        p.heading = heading;
        return p;
    }
};

// The same ground everywhere.
class EvenGround : public GroundQuery {
public:
    GroundFeel feel;
    GroundFeel feelAt(Vec3) const override { return feel; }
};

class VehicleFixture : public ::testing::Test {
protected:
    World world;
    PhysicsSystem* physics = nullptr;
    RoadService* roads = nullptr;
    InputState input{};

    void SetUp() override {
        registerEngineTypes();
        registerPackageTypes();
        world.makeCurrent();
        world.setAssetRoot(SIREN_ASSETS);
        physics = world.addSystem<PhysicsSystem>();
        roads = world.addSystem<RoadService>();
        // Two triangles: wheel rays against a huge box are not exact enough (GJK), a mesh is.
        GameObject* g = world.createObject("Ground");
        const float h = 2000;
        g->addComponent<MeshCollider>()->setTriangles({{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}}, {0, 2, 1, 0, 3, 2});
    }

    GameObject* addBox(const std::string& name, Vec3 centre, Vec3 size, bool trigger = false) {
        GameObject* g = world.createObject(name);
        g->setPosition(centre);
        auto* box = g->addComponent<BoxCollider>();
        box->setSize(size);
        box->setTrigger(trigger);
        return g;
    }

    // A shipped vehicle template; `playerInput` false turns the player's controls off so a test can
    // feed the controller directly.
    GameObject* spawn(const std::string& tmpl, Vec3 at = Vec3(0), Quat rot = Quat(1, 0, 0, 0), bool playerInput = false) {
        GameObject* car = world.instantiate(tmpl, at, rot);
        EXPECT_NE(car, nullptr) << tmpl;
        if (car && !playerInput)
            if (auto* pin = car->getComponent<PlayerCarInput>()) pin->setEnabled(false);
        return car;
    }

    void frames(int n, const std::function<void()>& each = {}) {
        for (int i = 0; i < n; ++i) {
            if (each) each();
            world.frame(input, 1.0f / 60);
        }
    }
    void seconds(float s, const std::function<void()>& each = {}) {
        frames(static_cast<int>(std::lround(s * 60)), each);
    }
    // Drive with a fixed input for s seconds.
    void drive(VehicleController* car, DrivingInput in, float s) {
        seconds(s, [&] { car->setInput(in); });
    }
    // Lets a freshly placed car settle on its wheels.
    void settle() { seconds(1.0f); }
};

} // namespace siren
