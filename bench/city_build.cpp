// Building the whole city from its map: parse, then the model (colliders' boxes, lanes, sidewalks,
// road graph, landmarks). Goal: at most 60 ms, scene objects included once they are built here too.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"
#include "game/city/CityBuilder.h"
#include "game/city/CityMap.h"
#include "game/city/CityModel.h"

namespace {

std::string readMap() {
    std::ifstream in(std::string(SIREN_ASSETS) + "/city/city.map");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void BM_CityParseAndBuild(benchmark::State& state) {
    const std::string text = readMap();
    size_t boxes = 0, lanes = 0;
    for (auto _ : state) {
        siren::CityMap map = siren::CityMap::parse(text, "city.map");
        siren::CityModel city = siren::CityModel::build(map);
        boxes = city.groundColliders.size() + city.bridgeDecks.size() + city.railings.size() + city.waterAreas.size() +
                city.buildings.size() + city.surfaces.size() + city.markings.size() + city.trees.size();
        lanes = city.lanes.lanes().size();
        benchmark::DoNotOptimize(city);
    }
    state.counters["boxes"] = static_cast<double>(boxes);
    state.counters["lanes"] = static_cast<double>(lanes);
    state.SetLabel("goal <= 60 ms");
}
BENCHMARK(BM_CityParseAndBuild)->Unit(benchmark::kMillisecond);

// What the gameplay scene pays: the map read, the model built, every scene object with its mesh
// and collider created, and the first physics step that registers the colliders with Bullet.
void BM_CitySceneObjects(benchmark::State& state) {
    size_t objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<siren::World>();
        world->makeCurrent();
        world->addSystem<siren::PhysicsSystem>();
        world->setAssetRoot(SIREN_ASSETS);
        state.ResumeTiming();
        siren::GameObject* city = world->createObject("City");
        city->addComponent<siren::CityBuilder>();
        world->frame(siren::InputState{}, 1.0f / 60);
        objects = world->objectCount();
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(objects);
    state.SetLabel("goal <= 60 ms");
}
BENCHMARK(BM_CitySceneObjects)->Unit(benchmark::kMillisecond);

void BM_CityRouteAcross(benchmark::State& state) {
    const std::string text = readMap();
    siren::CityModel city = siren::CityModel::build(siren::CityMap::parse(text, "city.map"));
    glm::vec3 a = city.findLandmark("City Prison")->kerbPoint, b = city.findLandmark("City Court")->kerbPoint;
    for (auto _ : state) benchmark::DoNotOptimize(city.route(a, b));
}
BENCHMARK(BM_CityRouteAcross)->Unit(benchmark::kMicrosecond);

} // namespace
