// Building the whole city from its map: parse, then the model (colliders' boxes, lanes, sidewalks,
// road graph, landmarks). Goal: at most 60 ms, scene objects included once they are built here too.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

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

void BM_CityRouteAcross(benchmark::State& state) {
    const std::string text = readMap();
    siren::CityModel city = siren::CityModel::build(siren::CityMap::parse(text, "city.map"));
    glm::vec3 a = city.findLandmark("City Prison")->kerbPoint, b = city.findLandmark("City Court")->kerbPoint;
    for (auto _ : state) benchmark::DoNotOptimize(city.route(a, b));
}
BENCHMARK(BM_CityRouteAcross)->Unit(benchmark::kMicrosecond);

} // namespace
