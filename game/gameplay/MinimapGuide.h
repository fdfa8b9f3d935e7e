#pragma once
// Guidance on the HUD's minimap: the active destination (the one the guidance arrows aim at) and
// the drive to it along the road graph. Minimap::lateUpdate calls guideMinimap once a frame.
#include <vector>

#include "engine/core/Math.h"

namespace siren {

class GameObject;
class GamePlayManager;
class Minimap;

// The destination the guidance arrows aim at: the Target of the first arrow, when it is still in
// play (active); null when there is none.
GameObject* activeDestination(const GamePlayManager& gpm);

// Keeps the minimap's destination and route in step with the active destination. The route runs
// only along the streets it is planned on (lane centres and junction turns), from beside the car
// to the kerb by the destination. It is planned again only when the destination moves or the car
// leaves it: a route search per frame would cost more than the rest of the HUD.
void guideMinimap(Minimap& map, const GamePlayManager& gpm);

// Ground distance from a point to a polyline (x, z), and the index of the segment nearest it.
float distanceToRoute(const std::vector<Vec2>& route, Vec2 p, size_t* segment = nullptr);

} // namespace siren
