/*
 * Answers the autopilot's query by scanning the vehicle-tagged objects afresh on each call.
 * Results are appended to the caller's list, which is not cleared here. connect() installs the
 * shared instance through which RoadService reaches this query.
 */
#include "game/actors/TrafficRoadUsers.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "game/actors/Traffic.h"
#include "game/core/GameConstants.h"
#include "packages/paths/PathMover.h"

namespace siren {

void TrafficRoadUsers::usersNear(Vec3 near, float radius, std::vector<RoadUser>& out) const {
    std::vector<BoxCollider*> boxes;
    for (GameObject* o : world_->findAllWithTag(tags::kVehicle)) {
        if (o->destroyPending()) continue;
        const Vec3 p = o->position();
        // Distance is horizontal only, so height differences do not exclude a car.
        if (std::hypot(p.x - near.x, p.z - near.z) > radius) continue;
        const auto* traffic = o->getComponent<Traffic>();
        if (!traffic) continue;
        const auto* mover = o->getComponent<PathMover>();
        RoadUser u;
        u.position = p;
        Vec3 f = o->forward();
        f.y = 0;
        u.forward = glm::length(f) > 1e-4f ? glm::normalize(f) : Vec3(0, 0, 1);
        // A car without a PathMover counts as halted, which also keeps the next line from
        // dereferencing null.
        u.halted = traffic->isStopped || !mover || !mover->moving();
        u.speed = u.halted ? 0.0f : mover->speed;
        boxes.clear();
        o->getComponentsInChildren(boxes, false);
        for (const BoxCollider* b : boxes)
            if (!b->isTrigger()) {
                // A mirrored scale makes the size negative, hence fabs: width 2 at scale -1 gives
                // half width 1. The first solid box decides.
                const Vec3 size = b->size() * b->gameObject().lossyScale();
                u.halfWidth = std::fabs(size.x) * 0.5f;
                u.halfLength = std::fabs(size.z) * 0.5f;
                break;
            }
        out.push_back(u);
    }
}

void TrafficRoadUsers::connect(World& world) {
    auto* roads = world.system<RoadService>();
    if (roads && !roads->traffic()) roads->setTraffic(std::make_shared<TrafficRoadUsers>(world));
}

} // namespace siren
