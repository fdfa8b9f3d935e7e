// Building the whole city from its map: parse, then the model (colliders' boxes, lanes, sidewalks,
// road graph, landmarks). Goal: at most 60 ms, scene objects included once they are built here too.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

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

// The densest valid map of N x N tiles: a road on every other row and every other column (a junction
// every other tile), a small building in each gap; what the tile limit of a map is set from. One
// iteration builds the whole city as the gameplay scene does (map read, model, every object, the
// first physics step), with its own text each time so that the model cache never answers.
// Counters: time and heap in use per tile. The limit (200,000 tiles) keeps a map the game accepts
// within 5 s and 1 GB for the gameplay scene; these goals are that budget per tile.
void BM_CityCostPerTile(benchmark::State& state) {
    const int n = int(state.range(0));
    const auto root = std::filesystem::temp_directory_path() / ("siren-bench-dense-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "city");
    std::string rows;
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) rows += r % 2 == 0 || c % 2 == 0 ? '#' : '1';
        rows += '\n';
    }
    double heapBytes = 0, seconds = 0;
    size_t objects = 0;
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            std::ofstream out(root / "city" / "dense.map");
            out << "; run " << ++run << "\n[legend]\n# road\n1 building 1 8\n[map]\n" << rows;
        }
        auto world = std::make_unique<siren::World>();
        world->makeCurrent();
        world->addSystem<siren::PhysicsSystem>();
        world->setAssetRoot(root);
        const size_t heap0 = mallinfo2().uordblks;
        const auto t0 = std::chrono::steady_clock::now();
        state.ResumeTiming();
        siren::GameObject* city = world->createObject("City");
        city->setActive(false); // the map is named before the builder wakes
        city->addComponent<siren::CityBuilder>()->map = "city/dense.map";
        city->setActive(true);
        world->frame(siren::InputState{}, 1.0f / 60);
        state.PauseTiming();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        heapBytes += double(mallinfo2().uordblks - heap0);
        objects = world->objectCount();
        world.reset();
        state.ResumeTiming();
    }
    const double tiles = double(n) * n, runs = double(state.iterations());
    state.counters["tiles"] = tiles;
    state.counters["objects"] = double(objects);
    state.counters["us_per_tile"] = seconds / runs / tiles * 1e6;
    state.counters["kb_per_tile"] = heapBytes / runs / tiles / 1024;
    state.SetLabel("goal us_per_tile <= 25, kb_per_tile <= 5");
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_CityCostPerTile)->Arg(101)->Arg(301)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_CityRouteAcross(benchmark::State& state) {
    const std::string text = readMap();
    siren::CityModel city = siren::CityModel::build(siren::CityMap::parse(text, "city.map"));
    glm::vec3 a = city.findLandmark("City Prison")->kerbPoint, b = city.findLandmark("City Court")->kerbPoint;
    for (auto _ : state) benchmark::DoNotOptimize(city.route(a, b));
}
BENCHMARK(BM_CityRouteAcross)->Unit(benchmark::kMicrosecond);

} // namespace
