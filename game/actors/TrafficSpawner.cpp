#include "game/actors/TrafficSpawner.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "game/actors/SpawnArea.h"
#include "game/city/CityBuilder.h"
#include "packages/paths/PathMover.h"
#include "packages/paths/PathNetwork.h"

namespace siren {

void TrafficSpawner::start() {
    if (spawnAtStart) refill(true);
}

void TrafficSpawner::update() {
    timer_ += world().time().deltaTime;
    if (timer_ < interval) return;
    timer_ = 0;
    refill(false);
}

void TrafficSpawner::checkTemplates() {
    checked_ = true;
    usable_.clear();
    for (const TemplateRef& t : templates)
        if (spawn::templateUsable(world(), t, "traffic", {"PathMover", "Traffic"})) usable_.push_back(t);
}

int TrafficSpawner::refill(bool anywhere) {
    auto* city = world().findObjectOfType<CityBuilder>();
    if (!city || !city->built()) return 0;
    if (!checked_) checkTemplates();
    if (usable_.empty()) return 0;
    auto network = city->lanePaths();
    if (!network || network->pathCount() == 0) return 0;
    Vec3 center = spawn::playerPosition(world());
    spawn::cullFar(world(), cars_, center, cullDistance);
    for (GameObject* w : world().findAllWithTag(kWreckTag, true))
        if (!w->destroyPending() && spawn::isFarAmbient(*w, center, cullDistance)) world().destroy(w);
    Platform* platform = world().platform();
    auto rnd = [&](int lo, int hi) { return platform ? platform->randomInt(lo, hi) : lo; };
    auto rndf = [&](float lo, float hi) { return platform ? platform->randomFloat(lo, hi) : lo; };
    int spawned = 0;
    if (int(cars_.size()) >= count) return 0;
    float lo = anywhere ? 25.0f : spawnMin;
    float hi = anywhere ? spawnMax * 1.2f : spawnMax;
    // Lanes that reach into the ring round the player; spots on them are drawn at random.
    std::vector<int> candidates;
    for (int p = 0; p < network->pathCount(); ++p) {
        const auto& pts = network->pathPoints(p);
        if (pts.size() < 2) continue;
        for (const Vec3& q : pts)
            if (spawn::flatDistance(q, center) <= hi) {
                candidates.push_back(p);
                break;
            }
    }
    if (candidates.empty()) return 0;
    // A bounded number of tries a check keeps a sparse spot from stalling the frame.
    for (int tries = 0; tries < (anywhere ? 400 : 60) && int(cars_.size()) < count; ++tries) {
        int path = candidates[size_t(rnd(0, int(candidates.size())))];
        const auto& pts = network->pathPoints(path);
        float len = 0;
        for (size_t i = 1; i < pts.size(); ++i) len += glm::length(pts[i] - pts[i - 1]);
        float along = rndf(0.0f, 1.0f) * len;
        Vec3 at = spawn::pointAlong(pts, along);
        float d = spawn::flatDistance(at, center);
        if (d < lo || d > hi) continue;
        bool crowded = false;
        for (auto& r : cars_)
            if (GameObject* o = r.get(); o && spawn::flatDistance(o->position(), at) < spacing) crowded = true;
        if (crowded) continue;
        const TemplateRef& tmpl = usable_[size_t(rnd(0, int(usable_.size())))];
        GameObject* car = world().instantiate(tmpl, at, identityQuat());
        if (!car) return spawned; // logged by instantiate; try again at the next check
        car->setLifetime(Lifetime::Ambient);
        auto* mover = car->getComponent<PathMover>();
        if (!mover) { // checked above; a template changed on disk since then
            Log::error("traffic template '" + tmpl.name + "' has no PathMover: removed");
            world().destroy(car);
            return spawned;
        }
        mover->speed = rndf(minSpeed, maxSpeed);
        mover->followNetwork(network, path, along);
        cars_.push_back(car->ref());
        ++spawned;
    }
    return spawned;
}

void TrafficSpawner::describe(Describe<TrafficSpawner>& d) {
    d.field("templates", &TrafficSpawner::templates)
        .field("count", &TrafficSpawner::count)
        .field("spawnMin", &TrafficSpawner::spawnMin)
        .field("spawnMax", &TrafficSpawner::spawnMax)
        .field("cullDistance", &TrafficSpawner::cullDistance)
        .field("spacing", &TrafficSpawner::spacing)
        .field("minSpeed", &TrafficSpawner::minSpeed)
        .field("maxSpeed", &TrafficSpawner::maxSpeed)
        .field("interval", &TrafficSpawner::interval)
        .field("spawnAtStart", &TrafficSpawner::spawnAtStart);
}

} // namespace siren
