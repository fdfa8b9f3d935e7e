// Engine costs: one frame of a large scene, loading a large scene file, instantiating a template.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/EngineTypes.h"
#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"

namespace siren {
namespace {

// The update is a single addition, so the time measured is mostly the engine's cost of reaching
// it.
class Spinner : public Component {
public:
    float angle = 0;
    void update() override { angle += world().time().deltaTime; }
};

// Keeps one delayed call pending: each ping schedules the next half a second ahead. The call goes
// by name, so the string passed to invoke must match the op in describe(). The described field is
// what lets Big.json set pings.
class Pinger : public Component {
public:
    int pings = 0;
    void ping() {
        ++pings;
        invoke("ping", 0.5f);
    }
    static void describe(Describe<Pinger>& d) { d.field("pings", &Pinger::pings).op("ping", &Pinger::ping); }
};

// Calls itself again at once: each frame runs one call of every Echo, due from the last frame, and
// schedules the next during the same pass.
class Echo : public Component {
public:
    int calls = 0;
    void echo() {
        ++calls;
        invoke("echo", 0);
    }
    static void describe(Describe<Echo>& d) { d.op("echo", &Echo::echo); }
};

// Each benchmark calls this first, because any of them may be run alone; the flag makes later
// calls return at once, so the types are added only once. The generated scene and template refer
// to Pinger by the name given here.
void registerBenchTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    registerEngineTypes();
    TypeRegistry::add<Spinner>("Spinner");
    TypeRegistry::add<Pinger>("Pinger");
    TypeRegistry::add<Echo>("Echo");
}

// 5,000 objects, 2,000 with an update step, 200 with a pending delayed call.
void BM_FrameOf5000Objects(benchmark::State& state) {
    registerBenchTypes();
    World world;
    for (int k = 0; k < 5000; ++k) {
        GameObject* o = world.createObject("o" + std::to_string(k));
        if (k < 2000) o->addComponent<Spinner>();
        // The first delays run from 0.50 to 0.79 s, so the calls fall due over many frames rather
        // than all in one. For k = 2000, 2000 % 30 is 20 and the delay is 0.70 s.
        if (k >= 2000 && k < 2200) o->addComponent<Pinger>()->invoke("ping", 0.5f + float(k % 30) * 0.01f);
    }
    InputState in;
    // One frame outside the timing, so that the work done only once for new objects stays out of
    // the result.
    world.frame(in, 1.0f / 60);
    for (auto _ : state) world.frame(in, 1.0f / 60);
    state.SetLabel("goal <= 40 us");
}
BENCHMARK(BM_FrameOf5000Objects)->Unit(benchmark::kMicrosecond);

// N delayed calls due in every frame, each scheduling the next one meanwhile; the time per call
// ("per_call") stays the same from 1,000 to 50,000 calls a frame when running them is linear.
void BM_DelayedCallsDueInOneFrame(benchmark::State& state) {
    registerBenchTypes();
    World world;
    const int n = int(state.range(0));
    for (int k = 0; k < n; ++k) world.createObject("e")->addComponent<Echo>()->invoke("echo", 0);
    InputState in;
    world.frame(in, 1.0f / 60);
    for (auto _ : state) world.frame(in, 1.0f / 60);
    // Rate and invert together give elapsed time divided by the count, in seconds per call. With n
    // = 1,000 and 500 iterations in 0.05 s, that is 0.05 / 500,000, or 100 ns.
    state.counters["per_call"] = benchmark::Counter(double(n) * double(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DelayedCallsDueInOneFrame)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

// Writes a scene of 500 groups with nine children each, 5,000 objects, and a template of a root
// with 49 parts, 50 objects. Both files are rewritten on each call. The inner blocks close the
// streams before the return, so the loader finds the whole text on disk.
std::filesystem::path benchAssets() {
    auto root = std::filesystem::temp_directory_path() / "siren-bench-assets";
    std::filesystem::create_directories(root / "scenes");
    std::filesystem::create_directories(root / "templates");
    {
        std::ofstream f(root / "scenes" / "Big.json");
        f << "{\"objects\":[";
        for (int k = 0; k < 500; ++k) {
            // The comma goes before each element except the first, since JSON allows none after
            // the last.
            f << (k ? "," : "") << "{\"name\":\"Group" << k << "\",\"position\":[" << k << ",0,0],\"children\":[";
            for (int c = 0; c < 9; ++c)
                f << (c ? "," : "") << "{\"name\":\"Item" << c << "\",\"tag\":\"item\",\"position\":[0," << c
                  << ",0],\"components\":[{\"type\":\"Pinger\",\"pings\":" << c << "}]}";
            f << "]}";
        }
        f << "]}";
    }
    {
        std::ofstream f(root / "templates" / "Fifty.json");
        f << "{\"name\":\"Root\",\"components\":[{\"type\":\"Pinger\"}],\"children\":[";
        for (int k = 0; k < 49; ++k)
            f << (k ? "," : "") << "{\"name\":\"Part" << k
              << "\",\"components\":[{\"type\":\"MeshRenderer\",\"model\":\"box\",\"materials\":[\"default\"]}]}";
        f << "]}";
    }
    return root;
}

void BM_Load5000ObjectScene(benchmark::State& state) {
    registerBenchTypes();
    auto root = benchAssets();
    World world;
    world.setAssetRoot(root);
    for (auto _ : state) {
        if (!world.loadSceneNow("Big")) state.SkipWithError("load failed");
    }
    // Read after the last load, to show that the scene had its full size.
    state.counters["objects"] = double(world.objectCount());
    state.SetLabel("goal <= 30 ms");
}
BENCHMARK(BM_Load5000ObjectScene)->Unit(benchmark::kMillisecond);

void BM_Instantiate50ObjectTemplate(benchmark::State& state) {
    registerBenchTypes();
    auto root = benchAssets();
    World world;
    world.setAssetRoot(root);
    world.instantiate("Fifty", Vec3(0), identityQuat()); // warm the template cache
    int n = 0;
    for (auto _ : state) {
        GameObject* o = world.instantiate("Fifty", Vec3(float(n), 0, 0), identityQuat());
        benchmark::DoNotOptimize(o);
        // Every 100 copies, 5,000 objects, the roots are destroyed and a frame is run with the
        // clock stopped. Without this the world would grow with the iteration count. n is not
        // reset, so later copies still land at new positions.
        if (++n % 100 == 0) {
            state.PauseTiming();
            for (GameObject* r : world.roots()) world.destroy(r);
            world.frame(InputState{}, 1.0f / 60);
            state.ResumeTiming();
        }
    }
    state.SetLabel("goal <= 40 us");
}
BENCHMARK(BM_Instantiate50ObjectTemplate)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace siren
