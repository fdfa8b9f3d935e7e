#include "game/actors/PedestrianSpawner.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "game/actors/SpawnArea.h"
#include "game/city/CityBuilder.h"
#include "game/city/CityModel.h"
#include "packages/paths/PathMover.h"

namespace siren {

void PedestrianSpawner::start() {
    if (spawnAtStart) refill(true);
}

void PedestrianSpawner::update() {
    timer_ += world().time().deltaTime;
    if (timer_ < interval) return;
    timer_ = 0;
    refill(false);
}

int PedestrianSpawner::refill(bool anywhere) {
    auto* city = world().findObjectOfType<CityBuilder>();
    if (!city || !city->built()) return 0;
    if (!checked_) {
        checked_ = true;
        for (const TemplateRef& t : templates)
            if (spawn::templateUsable(world(), t, "pedestrian", {"PathMover", "Civilian"})) usable_.push_back(t);
    }
    if (usable_.empty()) return 0;
    const CityModel& model = *city->model();
    if (model.sidewalks.empty()) return 0;
    Vec3 center = spawn::playerPosition(world());
    spawn::cullFar(world(), people_, center, cullDistance);
    Platform* platform = world().platform();
    auto rnd = [&](int lo, int hi) { return platform ? platform->randomInt(lo, hi) : lo; };
    auto rndf = [&](float lo, float hi) { return platform ? platform->randomFloat(lo, hi) : lo; };
    int spawned = 0;
    if (int(people_.size()) >= count) return 0;
    float lo = anywhere ? 20.0f : spawnMin;
    // Loops that reach into the ring round the player.
    std::vector<size_t> candidates;
    for (size_t k = 0; k < model.sidewalks.size(); ++k) {
        const auto& pts = model.sidewalks[k].points;
        if (pts.size() < 2) continue; // a loop needs two points: nothing to walk
        for (const Vec3& q : pts)
            if (spawn::flatDistance(q, center) <= spawnMax) {
                candidates.push_back(k);
                break;
            }
    }
    if (candidates.empty()) return 0;
    for (int tries = 0; tries < (anywhere ? 400 : 60) && int(people_.size()) < count; ++tries) {
        const auto& loop = model.sidewalks[candidates[size_t(rnd(0, int(candidates.size())))]];
        size_t seg = size_t(rnd(0, int(loop.points.size()) - 1));
        Vec3 at = glm::mix(loop.points[seg], loop.points[seg + 1], rndf(0, 1));
        float d = spawn::flatDistance(at, center);
        if (d < lo || d > spawnMax) continue;
        const TemplateRef& tmpl = usable_[size_t(rnd(0, int(usable_.size())))];
        GameObject* p = world().instantiate(tmpl, at, identityQuat());
        if (!p) return spawned;
        p->setLifetime(Lifetime::Ambient);
        auto* mover = p->getComponent<PathMover>();
        if (!mover) {
            Log::error("pedestrian template '" + tmpl.name + "' has no PathMover: removed");
            world().destroy(p);
            return spawned;
        }
        std::vector<Vec3> pts(loop.points.begin() + long(seg), loop.points.end());
        pts.insert(pts.end(), loop.points.begin() + 1, loop.points.begin() + long(seg) + 1);
        if (rnd(0, 2) == 1) std::reverse(pts.begin(), pts.end()); // walk either way round
        pts.front() = at;
        mover->setPath(std::move(pts), true);
        mover->speed = rndf(minSpeed, maxSpeed);
        people_.push_back(p->ref());
        ++spawned;
    }
    return spawned;
}

void PedestrianSpawner::describe(Describe<PedestrianSpawner>& d) {
    d.field("templates", &PedestrianSpawner::templates)
        .field("count", &PedestrianSpawner::count)
        .field("spawnMin", &PedestrianSpawner::spawnMin)
        .field("spawnMax", &PedestrianSpawner::spawnMax)
        .field("cullDistance", &PedestrianSpawner::cullDistance)
        .field("minSpeed", &PedestrianSpawner::minSpeed)
        .field("maxSpeed", &PedestrianSpawner::maxSpeed)
        .field("interval", &PedestrianSpawner::interval)
        .field("spawnAtStart", &PedestrianSpawner::spawnAtStart);
}

} // namespace siren
