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

void TrafficSpawner::update() {
    // The first fill waits for the first frame's update, when the level setup has placed the
    // vehicle (the view it fills); it is done before that frame is drawn.
    if (spawnAtStart && !filled_) {
        filled_ = true;
        refill(true);
        return;
    }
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

namespace {
// Metres round the camera's view where lanes are looked at for spots.
constexpr float kNearView = 10.0f;
// Metres beyond the sight distance a car is put in the camera's view at most.
constexpr float kInViewBeyond = 70.0f;
// Metres between a new car and any other, an oncoming one in the other lane included.
constexpr float kSideBySide = 8.0f;

} // namespace

int TrafficSpawner::spotWeight(const SightView& view, Vec3 at, Vec3 heading, bool firstFill) const {
    int weight = spawn::sightWeight(world(), view, at, firstFill);
    // The first fill puts the cars in view first: a street holds fewer cars than people.
    if (firstFill && weight >= 32) weight *= 8;
    const Vec3 ahead(view.forward.x, 0, view.forward.z);
    if (weight > 0 && view.valid && glm::dot(heading, ahead) > 0.7f * glm::length(ahead)) weight *= std::max(sameWayRarer, 1);
    return weight;
}

int TrafficSpawner::refill(bool anywhere) {
    auto* city = world().findObjectOfType<CityBuilder>();
    if (!city || !city->built()) return 0;
    if (!checked_) checkTemplates();
    if (usable_.empty()) return 0;
    auto network = city->lanePaths();
    if (!network || network->pathCount() == 0) return 0;
    Vec3 center = spawn::playerPosition(world());
    const SightView view = spawn::viewForSpawning(world(), anywhere);
    spawn::cullFar(world(), cars_, center, cullDistance);
    if (!anywhere) spawn::recycleOutOfView(world(), cars_, view, center, recycleDistance);
    for (GameObject* w : world().findAllWithTag(kWreckTag, true))
        if (!w->destroyPending() && spawn::isFarAmbient(*w, center, cullDistance)) world().destroy(w);
    Platform* platform = world().platform();
    auto rnd = [&](int lo, int hi) { return platform ? platform->randomInt(lo, hi) : lo; };
    auto rndf = [&](float lo, float hi) { return platform ? platform->randomFloat(lo, hi) : lo; };
    int spawned = 0;
    if (int(cars_.size()) >= count) return 0;
    const float lo = anywhere ? 25.0f : hiddenMin;
    const float hi = spawnMax;
    // Lanes that reach into the ring round the player (after the first fill, only those that reach
    // into the camera's view or near it: elsewhere no spot would do); spots on them are drawn evenly
    // by length.
    spawn::SpotPicker spots;
    for (int p = 0; p < network->pathCount(); ++p) {
        const auto& pts = network->pathPoints(p);
        if (pts.size() < 2) continue;
        for (const Vec3& q : pts)
            if (spawn::flatDistance(q, center) <= hi && (anywhere || !view.valid || sight::inView(view, q, kNearView))) {
                spots.add(p, pts);
                break;
            }
    }
    if (spots.empty()) return 0;
    // The first fill draws the view full first; what it leaves short it fills anywhere in range.
    // A bounded number of tries a check keeps a sparse spot from stalling the frame.
    const int weighted = anywhere ? 3000 : 400, tries = anywhere ? weighted + 400 : weighted;
    for (int k = 0; k < tries && int(cars_.size()) < count; ++k) {
        const spawn::SpotPicker::Spot spot = spots.draw(rndf(0.0f, 1.0f));
        const auto& pts = network->pathPoints(spot.line);
        const Vec3 at = spot.at;
        float d = spawn::flatDistance(at, center);
        if (d < lo || d > hi) continue;
        Vec3 heading = pts[spot.segment + 1] - pts[spot.segment];
        heading.y = 0;
        heading = glm::length(heading) > 1e-4f ? glm::normalize(heading) : Vec3(0, 0, 1);
        if (k < weighted) {
            const int weight = spotWeight(view, at + Vec3(0, 1, 0), heading, anywhere);
            if (weight == 0 || rnd(0, weight) != 0) continue;
        }
        if (!anywhere && !spawn::outOfSight(world(), view, at + Vec3(0, 1, 0), d, hiddenMin, spawnMin)) continue;
        // Down the street in view, just beyond the sight distance: a car much farther off would
        // take too long to come into sight.
        if (!anywhere && d > spawnMin + kInViewBeyond && sight::inView(view, at + Vec3(0, 1, 0), 2)) continue;
        // `spacing` to every car but an oncoming one, which passes by in the other lane.
        bool crowded = false;
        for (auto& r : cars_)
            if (GameObject* o = r.get()) {
                const float apart = spawn::flatDistance(o->position(), at);
                crowded = crowded || apart < kSideBySide || (apart < spacing && glm::dot(o->forward(), heading) > -0.7f);
            }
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
        mover->followNetwork(network, spot.line, spot.along);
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
        .field("hiddenMin", &TrafficSpawner::hiddenMin)
        .field("recycleDistance", &TrafficSpawner::recycleDistance)
        .field("sameWayRarer", &TrafficSpawner::sameWayRarer)
        .field("cullDistance", &TrafficSpawner::cullDistance)
        .field("spacing", &TrafficSpawner::spacing)
        .field("minSpeed", &TrafficSpawner::minSpeed)
        .field("maxSpeed", &TrafficSpawner::maxSpeed)
        .field("interval", &TrafficSpawner::interval)
        .field("spawnAtStart", &TrafficSpawner::spawnAtStart);
}

} // namespace siren
