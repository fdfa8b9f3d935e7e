// The living city headless, on the gameplay scene with the city, its 20 traffic cars and 30
// pedestrians (the CityLife template), physics included:
// - one gameplay frame while the player drives down a street: goal at most 400 us;
// - a long drive, 30 minutes of game time with the player moved round the whole city: the object
//   count and the resident memory at the end against those after the first minute, goal at most
//   5 % growth of either.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>

#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/GameTypes.h"
#include "game/ProcessState.h"
#include "game/actors/PedestrianSpawner.h"
#include "game/actors/SpawnArea.h"
#include "game/actors/TrafficSpawner.h"
#include "game/city/CityBuilder.h"
#include "game/city/CityModel.h"
#include "game/core/GameConstants.h"
#include "game/gameplay/Timer.h"

namespace {

using namespace siren;

constexpr float kDt = 1.0f / 60.0f;

// The static local adds the sink on the first call only, so both benchmarks can call this without
// adding a second one.
void quietLog() {
    static int sink = Log::addSink([](LogLevel, const std::string&) {});
    (void)sink;
}

// The second number in statm is the resident set in pages. With 4,096-byte pages, 1,000 of them
// give 4,000 KB; if the file cannot be read the result is 0.
long residentKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The gameplay scene with the city life added, the player vehicle driving along a lane of the
// city at `speed` (placed each frame, as the autopilot would move it), jumping to another part of
// the city every `hopSeconds`.
struct LivingCity {
    std::filesystem::path dir;
    // The world is given raw pointers to the platform and the preferences, so both are declared
    // before it: members are destroyed in reverse order, and the world goes first.
    HeadlessPlatform platform;
    std::unique_ptr<PreferenceStore> prefs;
    World world;
    GameObject* player = nullptr;
    std::shared_ptr<const CityModel> city;
    int lane = 0;
    float along = 0;
    float speed = 12;
    float hopSeconds = 45;
    float sinceHop = 0;

    // Returns false with the reason in error; city and player may then be unset, so hop() and
    // frame() may only follow a successful start. Types are registered once per process, but the
    // process state is reset for each city, before the mode and level are set and the scene loads.
    bool start(std::string& error) {
        static std::once_flag once;
        std::call_once(once, [] { registerAllTypes(); });
        resetProcessState();
        GameConstants::activeMode = 1;
        GameConstants::activeLevel = 6;
        dir = std::filesystem::temp_directory_path() / ("siren-bench-city-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        prefs = std::make_unique<PreferenceStore>(dir / "prefs.json");
        // The fixed seed starts the random numbers behind hop() and the turns in frame() from the
        // same point in each run, which keeps runs comparable.
        platform.seedRandom(7);
        world.makeCurrent();
        world.setPlatform(&platform);
        world.setPrefs(prefs.get());
        world.setAssetRoot(SIREN_ASSETS);
        world.addSystem<PhysicsSystem>();
        if (!world.loadSceneNow("GamePlay")) {
            error = world.lastLoadError();
            return false;
        }
        if (!world.instantiate("CityLife", Vec3(0), identityQuat())) {
            error = "CityLife did not instantiate";
            return false;
        }
        for (int k = 0; k < 120; ++k) world.frame(InputState{}, kDt); // past the level's start
        // A billion seconds on the timer outlast even the 30-minute drive.
        if (auto* timer = world.findObjectOfType<Timer>()) timer->timeLeft = 1e9f;
        auto* builder = world.findObjectOfType<CityBuilder>();
        if (!builder || !builder->built()) {
            error = "no city";
            return false;
        }
        city = builder->model();
        player = spawn::playerVehicle(world);
        if (!player) {
            error = "no player vehicle";
            return false;
        }
        hop();
        return true;
    }
    // The objects go while the platform and preferences are still alive. With the error_code, a
    // failed removal does not throw out of the destructor.
    ~LivingCity() {
        world.destroyAllNow();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // The drawn index is used unchecked, so the city must have at least one lane.
    void hop() {
        const auto& lanes = city->lanes.lanes();
        lane = platform.randomInt(0, int(lanes.size()));
        along = 0;
        sinceHop = 0;
    }
    void frame() {
        const auto& lanes = city->lanes.lanes();
        along += speed * kDt;
        sinceHop += kDt;
        if (sinceHop > hopSeconds) hop();
        // At speed 12 a frame adds 0.2. On a lane 50 long, 49.9 becomes 50.1 and 0.1 carries over
        // to a randomly chosen successor. It is a loop because that lane may be shorter than the
        // remainder. A lane that is driven to its end needs at least one successor.
        while (along > lanes[size_t(lane)].length) {
            along -= lanes[size_t(lane)].length;
            const auto& next = lanes[size_t(lane)].next;
            lane = next[size_t(platform.randomInt(0, int(next.size())))];
        }
        const Lane& l = lanes[size_t(lane)];
        Vec3 heading = l.directionAt(along);
        // Pose and velocity are both set before world.frame(), so the step starts with the vehicle
        // on its lane and its body moving along it at the driving speed.
        player->setPositionAndRotation(l.pointAt(along) + Vec3(0, 0.4f, 0), lookRotation(heading));
        if (auto* rb = player->getComponent<Rigidbody>()) rb->setVelocity(heading * speed);
        world.frame(InputState{}, kDt);
    }
    // The spawner is not checked for null here or in people(), so call these only while the
    // CityLife objects exist.
    int cars() { return world.findObjectOfType<TrafficSpawner>()->liveCount(); }
    int people() { return world.findObjectOfType<PedestrianSpawner>()->liveCount(); }
};

void BM_CityLifeFrame(benchmark::State& state) {
    quietLog();
    LivingCity city;
    std::string error;
    if (!city.start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Keeps the vehicle from jumping during the timed frames; the hop in start() remains the only
    // one.
    city.hopSeconds = 1e9f;
    for (int k = 0; k < 600; ++k) city.frame(); // streets filled, bodies settled
    for (auto _ : state) city.frame();
    state.counters["cars"] = city.cars();
    state.counters["people"] = city.people();
    state.counters["objects"] = double(city.world.objectCount());
    state.SetLabel("goal <= 400 us");
}
BENCHMARK(BM_CityLifeFrame)->Unit(benchmark::kMicrosecond);

void BM_CityLifeLongDrive(benchmark::State& state) {
    quietLog();
    for (auto _ : state) {
        LivingCity city;
        std::string error;
        if (!city.start(error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        // 3,600 frames. The baseline is taken after them, so that filling the streets does not
        // count as growth; the drive then runs on to frame 108,000.
        const int minute = 60 * 60;
        for (int k = 0; k < minute; ++k) city.frame();
        double objects0 = double(city.world.objectCount());
        double rss0 = double(residentKb());
        double objectsMax = objects0;
        for (int k = minute; k < 30 * minute; ++k) {
            city.frame();
            // Sampled every 600 frames, ten seconds of game time, so a shorter peak can be missed.
            if (k % 600 == 0) objectsMax = std::max(objectsMax, double(city.world.objectCount()));
        }
        double objects1 = double(city.world.objectCount());
        double rss1 = double(residentKb());
        state.counters["objects_1min"] = objects0;
        state.counters["objects_30min"] = objects1;
        state.counters["objects_max"] = objectsMax;
        state.counters["rss_kb_1min"] = rss0;
        state.counters["rss_kb_30min"] = rss1;
        state.counters["object_growth_pct"] = (objects1 - objects0) / objects0 * 100;
        state.counters["rss_growth_pct"] = (rss1 - rss0) / rss0 * 100;
        state.counters["cars"] = city.cars();
        state.counters["people"] = city.people();
    }
    state.SetLabel("goal object_growth_pct <= 5, rss_growth_pct <= 5");
}
// One iteration is the whole drive, setup included, so the count is fixed at one instead of being
// left to the library.
BENCHMARK(BM_CityLifeLongDrive)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(1);

} // namespace
