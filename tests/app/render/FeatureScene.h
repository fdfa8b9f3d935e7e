#pragma once
// One fixed scene with every feature of the renderer in it: a model file with its texture, its
// parts overridden (a lamp off, a part moved) and its lights glowing, a light pool on the road, the
// city's merged chunk with its atlas textures and ground shade, blob shadows under a car and a
// person, particles, skid marks, and the placeholder of a model that does not load. The golden
// image test and the OpenGL-against-OpenGL-ES test draw it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Effects.h"
#include "engine/render/MeshRenderer.h"

namespace siren::test {

inline MeshRenderer* placeFeature(World& world, const char* name, const char* model, std::vector<std::string> materials,
                                  Vec3 at, Vec3 scale, bool isStatic = false) {
    GameObject* o = world.createObject(name);
    o->setPosition(at);
    o->setLocalScale(scale);
    auto* m = o->addComponent<MeshRenderer>();
    m->model = model;
    m->materials = std::move(materials);
    m->isStatic = isStatic;
    return m;
}

// Into a fresh, current `world`; its model files come from the test data (tests/data/models).
inline void buildFeatureScene(World& world) {
    world.setAssetRoot(SIREN_TEST_DATA);
    world.addSystem<Effects>();
    GameObject* cam = world.createObject("Camera");
    cam->addComponent<Camera>();
    cam->setPosition({1.5f, 3.0f, 0});
    cam->setRotation(lookRotation(Vec3(1.5f, 0.6f, 11) - Vec3(1.5f, 3.0f, 0)));
    // The city: merged into one chunk (all of it lies in cell 0, 0), textured from the atlas.
    placeFeature(world, "road", "road", {"asphalt"}, {5, -0.15f, 30}, {8, 0.3f, 60}, true);
    placeFeature(world, "pavement", "box", {"sidewalk"}, {13, -0.15f, 30}, {8, 0.4f, 60}, true);
    placeFeature(world, "block", "building", {"building_2", "glass", "roof"}, {18, 7, 20}, {8, 14, 14}, true);
    placeFeature(world, "line", "lane_marking", {"lane_yellow"}, {5, 0.01f, 30}, {0.25f, 0.02f, 60}, true);
    placeFeature(world, "grass", "box", {"grass"}, {-6, -0.2f, 30}, {14, 0.4f, 60}, true);

    // A model file with named parts: the red lamp lit (glow and a pool on the road), the blue one
    // off, a front wheel steered.
    MeshRenderer* car = placeFeature(world, "Car", "test_car.glb", {}, {4, 0, 9}, Vec3(1));
    car->gameObject().setRotation(eulerDegrees({0, -20, 0}));
    car->gameObject().addComponent<Rigidbody>();
    EXPECT_TRUE(car->setPartEmissive("LightBar_Blue", 0));
    EXPECT_TRUE(car->setPartRotation("Wheel_FL", glm::angleAxis(0.5f, kUp)));
    placeFeature(world, "Crate", "crate.glb", {}, {0.5f, 0, 7}, Vec3(1.2f));
    MeshRenderer* person = placeFeature(world, "Walker", "person", {"skin_1", "cloth_2", "cloth_5"}, {-1.5f, 0, 11}, Vec3(1));
    person->gameObject().addComponent<Animator>();
    placeFeature(world, "Broken", "no_such_model.glb", {}, {-3, 0, 16}, Vec3(1.5f));

    Effects* fx = world.system<Effects>();
    fx->addSkidMark(world, {3, 0, 4}, {3.6f, 0, 8}, 0.3f, 0.8f);
    fx->addSkidMark(world, {4.6f, 0, 4}, {5.2f, 0, 8}, 0.3f, 0.8f);
    for (int i = 0; i < 40; ++i) {
        if (i % 2 == 0) fx->emit(world, ParticleKind::Smoke, {7, 0.3f, 12}, {0.2f, 1.5f, 0}, 2);
        if (i % 5 == 0) fx->emit(world, ParticleKind::Sparks, {2, 0.5f, 6}, {0, 3, 0}, 4);
        world.frame(InputState{}, 1.0f / 60.0f);
    }
}

} // namespace siren::test
