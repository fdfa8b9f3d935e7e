#include "game/gameplay/MinimapGuide.h"

#include <limits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/actors/Civilian.h"
#include "game/actors/LookAtTargetController.h"
#include "game/actors/MyLookAt.h"
#include "game/core/GameConstants.h"
#include "game/city/CityBuilder.h"
#include "game/city/CityModel.h"
#include "game/gameplay/GamePlayManager.h"
#include "game/gameplay/Minimap.h"

namespace siren {

namespace {

// Metres from the drawn route before it is planned again: past the far lane of its own road, the
// car is on another street (or in a junction's other way out), and a line joined to it from there
// would cut across a block.
constexpr float kOffRoute = 8;
constexpr float kDestinationMoved = 2;

Vec2 ground(Vec3 p) { return {p.x, p.z}; }

} // namespace

namespace {
// A passenger waiting to be picked up, nearest the player first: before a pick-up no destination
// point is in play yet, and the player is guided to the passenger.
GameObject* waitingPassenger(const GamePlayManager& gpm) {
    GameObject* player = gpm.player.get();
    GameObject* best = nullptr;
    float bestDist = std::numeric_limits<float>::infinity();
    for (GameObject* o : gpm.world().findAllWithTag(tags::kPassenger)) {
        const Civilian* c = o->getComponent<Civilian>();
        if (!c || c->taxiFound || c->boarded) continue;
        float d = player ? glm::length(o->position() - player->position()) : 0.0f;
        if (d < bestDist) {
            bestDist = d;
            best = o;
        }
    }
    return best;
}
} // namespace

GameObject* activeDestination(const GamePlayManager& gpm) {
    for (const Ref<GameObject>& a : gpm.arrow) {
        GameObject* arrow = a.get();
        auto* look = arrow ? arrow->getComponent<LookAtTargetController>() : nullptr;
        GameObject* target = look ? look->Target.get() : nullptr;
        if (target && target->activeInHierarchy()) return target;
    }
    return waitingPassenger(gpm);
}

float distanceToRoute(const std::vector<Vec2>& route, Vec2 p, size_t* segment) {
    float best = std::numeric_limits<float>::infinity();
    if (route.size() == 1) best = glm::length(p - route[0]);
    for (size_t i = 0; i + 1 < route.size(); ++i) {
        Vec2 a = route[i], ab = route[i + 1] - a;
        float len2 = glm::dot(ab, ab);
        float t = len2 > 0 ? glm::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        float d = glm::length(p - (a + ab * t));
        if (d < best) {
            best = d;
            if (segment) *segment = i;
        }
    }
    return best;
}

void guideMinimap(Minimap& map, const GamePlayManager& gpm) {
    GameObject* dest = activeDestination(gpm);
    // A waiting passenger also takes the guidance arrows until a destination point does.
    if (dest && dest->compareTag(tags::kPassenger)) {
        for (size_t i = 0; i < gpm.arrow.size(); ++i) {
            if (GameObject* a = gpm.arrow[i].get())
                if (auto* look = a->getComponentInChildren<LookAtTargetController>(true)) look->Target = dest->ref();
            if (i < gpm.arrow2.size())
                if (GameObject* a2 = gpm.arrow2[i].get())
                    if (auto* marker = a2->getComponentInChildren<MyLookAt>(true)) marker->target = dest->ref();
        }
    }
    GameObject* player = gpm.player.get();
    if (!dest || !player || !player->activeInHierarchy()) {
        if (map.hasDestination) map.clearDestination();
        return;
    }
    const Vec2 goal = ground(dest->position());
    const Vec2 from = ground(player->position());
    // No way there by road: searched again only once the car has moved on.
    bool replan = !map.hasDestination || glm::length(goal - map.destination) > kDestinationMoved ||
                  (map.route.empty() && glm::length(from - map.plannedFrom) > kOffRoute);
    if (!replan && map.route.empty()) return;
    size_t segment = 0;
    if (!replan && distanceToRoute(map.route, from, &segment) > kOffRoute) replan = true;
    if (!replan) {
        // Drop the part already driven: the line starts where the car is along it (never at the car
        // itself, which may stand off the road, beside it).
        Vec2 a = map.route[segment], ab = map.route[std::min(segment + 1, map.route.size() - 1)] - a;
        float len2 = glm::dot(ab, ab);
        float t = len2 > 0 ? glm::clamp(glm::dot(from - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        if (segment > 0) map.route.erase(map.route.begin(), map.route.begin() + long(segment));
        map.route.front() = a + ab * t;
        return;
    }
    map.setDestination(dest->position());
    map.route.clear();
    map.plannedFrom = from;
    CityBuilder* city = map.world().findObjectOfType<CityBuilder>();
    const CityModel* model = city && city->built() ? city->model().get() : nullptr;
    if (model) {
        Vec3 heading = player->forward();
        heading.y = 0;
        Route r = model->route(player->position(), dest->position(),
                               glm::length(heading) > 1e-3f ? std::optional<Vec3>(glm::normalize(heading)) : std::nullopt);
        // The line is the drive on the streets, from the lane by the car to the kerb by the
        // destination; the destination's own mark (and the car's) stand beside its ends.
        if (r.found)
            for (const Vec3& p : r.points) map.route.push_back(ground(p));
    }
    // No city or no way there by road: no line, which would cut through blocks; the destination's
    // mark on the map's rim still shows the direction.
}

} // namespace siren
