/*
 * Keeps the walkers near the player topped up to `count`: one wide fill on the first update if
 * `spawnAtStart` is set, then a smaller refill every `interval` seconds. A refill drops people who
 * are gone or too far off, draws spots along the sidewalk loops, filters them by distance and
 * sight, and places a walker on each spot that passes. people_ decides how many are still wanted,
 * so removal has to come before drawing.
 */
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

void PedestrianSpawner::update() {
    // The first fill waits for the first frame's update, when the level setup has placed the
    // vehicle; it is done before that frame is drawn.
    if (spawnAtStart && !filled_) {
        // Set before the call, so the wide fill is tried once whatever it returns; the timed
        // refills make up any shortfall.
        filled_ = true;
        refill(true);
        return;
    }
    timer_ += world().time().deltaTime;
    if (timer_ < interval) return;
    // Time beyond the interval is dropped, so a long frame leads to one refill, not several.
    timer_ = 0;
    refill(false);
}

int PedestrianSpawner::refill(bool anywhere) {
    auto* city = world().findObjectOfType<CityBuilder>();
    if (!city || !city->built()) return 0;
    // The templates are checked on the first call that finds a built city, so a bad one is logged
    // once; later changes to `templates` have no effect.
    if (!checked_) {
        checked_ = true;
        for (const TemplateRef& t : templates)
            if (spawn::templateUsable(world(), t, "pedestrian", {"PathMover", "Civilian"})) usable_.push_back(t);
    }
    if (usable_.empty()) return 0;
    const CityModel& model = *city->model();
    if (model.sidewalks.empty()) return 0;
    Vec3 center = spawn::playerPosition(world());
    const SightView view = spawn::viewForSpawning(world(), anywhere);
    spawn::cullFar(world(), people_, center, cullDistance);
    if (!anywhere) spawn::recycleOutOfView(world(), people_, view, center, recycleDistance);
    Platform* platform = world().platform();
    // The upper bound has to be exclusive, since usable_.size() is passed as one for an index.
    // Without a platform every draw gives its lower bound.
    auto rnd = [&](int lo, int hi) { return platform ? platform->randomInt(lo, hi) : lo; };
    auto rndf = [&](float lo, float hi) { return platform ? platform->randomFloat(lo, hi) : lo; };
    int spawned = 0;
    if (int(people_.size()) >= count) return 0;
    float lo = anywhere ? 20.0f : std::min(hiddenMin, spawnMin);
    // Loops that reach into the ring round the player; spots on them are drawn evenly by length.
    spawn::SpotPicker spots;
    for (size_t k = 0; k < model.sidewalks.size(); ++k) {
        const auto& pts = model.sidewalks[k].points;
        if (pts.size() < 2) continue; // a loop needs two points: nothing to walk
        // One point in range is enough to take the whole loop, so a drawn spot can still lie too
        // far off; the distance test after the draw drops it.
        for (const Vec3& q : pts)
            if (spawn::flatDistance(q, center) <= spawnMax) {
                spots.add(int(k), pts);
                break;
            }
    }
    if (spots.empty()) return 0;
    // The first fill draws the view full first; what it leaves short it fills anywhere in range.
    const int weighted = anywhere ? 3000 : 150, tries = anywhere ? weighted + 400 : weighted;
    for (int k = 0; k < tries && int(people_.size()) < count; ++k) {
        const spawn::SpotPicker::Spot spot = spots.draw(rndf(0.0f, 1.0f));
        const auto& loop = model.sidewalks[size_t(spot.line)];
        const size_t seg = spot.segment;
        const Vec3 at = spot.at;
        float d = spawn::flatDistance(at, center);
        if (d < lo || d > spawnMax) continue;
        if (k < weighted) {
            const int weight = spawn::sightWeight(world(), view, at + Vec3(0, 1, 0), anywhere);
            // A weight of 4 keeps about one spot in four and a weight of 1 keeps each; 0 is tested
            // first, so no draw is made from an empty range.
            if (weight == 0 || rnd(0, weight) != 0) continue;
        }
        if (!anywhere && !spawn::outOfSight(world(), view, at + Vec3(0, 1, 0), d, hiddenMin, spawnMin)) continue;
        const TemplateRef& tmpl = usable_[size_t(rnd(0, int(usable_.size())))];
        GameObject* p = world().instantiate(tmpl, at, identityQuat());
        if (!p) return spawned;
        // Culling and recycling remove only ambient objects; without this the walker would stay
        // and hold its place in the count.
        p->setLifetime(Lifetime::Ambient);
        auto* mover = p->getComponent<PathMover>();
        if (!mover) {
            Log::error("pedestrian template '" + tmpl.name + "' has no PathMover: removed");
            world().destroy(p);
            return spawned;
        }
        // Turns the loop round to begin with the spot's segment. For points A B C D A and segment
        // 1 this copies B C D A, and the next line adds B. The copy resumes at point 1, so it
        // relies on the loop's last point repeating its first.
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
        .field("hiddenMin", &PedestrianSpawner::hiddenMin)
        .field("recycleDistance", &PedestrianSpawner::recycleDistance)
        .field("cullDistance", &PedestrianSpawner::cullDistance)
        .field("minSpeed", &PedestrianSpawner::minSpeed)
        .field("maxSpeed", &PedestrianSpawner::maxSpeed)
        .field("interval", &PedestrianSpawner::interval)
        .field("spawnAtStart", &PedestrianSpawner::spawnAtStart);
}

} // namespace siren
