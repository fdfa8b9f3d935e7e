/*
 * Gathers the data the map is drawn from. Road lines are read once in start, so a city not built
 * by then leaves them empty, and nothing here reads them again. The player's pose is refreshed in
 * lateUpdate, which then hands this object to guideMinimap to update the destination and route.
 */
#include "game/gameplay/Minimap.h"
#include "game/gameplay/MinimapGuide.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/city/CityBuilder.h"
#include "game/city/CityModel.h"
#include "game/gameplay/GamePlayManager.h"

namespace siren {

void Minimap::describe(Describe<Minimap>& d) {
    d.field("gpm", &Minimap::gpm)
        .field("range", &Minimap::range)
        .field("playerPosition", &Minimap::playerPosition)
        .field("playerHeading", &Minimap::playerHeading)
        .field("hasPlayer", &Minimap::hasPlayer)
        .field("hasDestination", &Minimap::hasDestination)
        .field("destination", &Minimap::destination)
        .op("clearDestination", &Minimap::clearDestination);
}

void Minimap::start() { loadRoads(); }

void Minimap::loadRoads() {
    roadSegments.clear();
    CityBuilder* city = world().findObjectOfType<CityBuilder>();
    if (!city || !city->built()) return;
    // Each asphalt slab becomes its centre line along the longer side.
    for (const SurfaceSlab& s : city->model()->surfaces) {
        if (s.kind != SurfaceKind::Asphalt) continue;
        const Vec3 c = s.box.centre, h = s.box.size * 0.5f;
        // Half sizes give the two ends: a slab centred at (10, 5) and 40 by 8 becomes (-10, 5) to
        // (30, 5). A square slab runs along x.
        if (h.x >= h.z) {
            roadSegments.push_back({c.x - h.x, c.z});
            roadSegments.push_back({c.x + h.x, c.z});
        } else {
            roadSegments.push_back({c.x, c.z - h.z});
            roadSegments.push_back({c.x, c.z + h.z});
        }
    }
}

void Minimap::lateUpdate() {
    GamePlayManager* g = gpm.get();
    GameObject* p = g ? g->player.get() : nullptr;
    hasPlayer = p && p->activeInHierarchy();
    // Without an active player the last position, heading and route stay as they were, so
    // hasPlayer must be read first.
    if (!hasPlayer) return;
    Vec3 pos = p->position();
    playerPosition = {pos.x, pos.z};
    Vec3 f = p->forward();
    // Passing x before z makes +Z 0 and +X 90; -X comes out as -90, not 270.
    playerHeading = float(std::atan2(f.x, f.z) * 180.0 / 3.14159265358979);
    guideMinimap(*this, *g); // the active destination and the route to it
}

void Minimap::setDestination(Vec3 worldPosition) {
    hasDestination = true;
    destination = {worldPosition.x, worldPosition.z};
}

void Minimap::clearDestination() {
    // With the flag down, guideMinimap plans afresh for the next target, even one at the old spot.
    hasDestination = false;
    route.clear();
}

} // namespace siren
