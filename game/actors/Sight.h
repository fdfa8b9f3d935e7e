#pragma once
// What the player can see: the view of the active camera (the chase camera while driving). The
// pedestrian spawner puts people where nobody is looking and takes them away again once they
// are behind the player and out of sight; tests count what is in view with the same rules.
//
// In sight means: inside the camera's view (a 16:9 screen, the game's landscape shape), not
// farther than `distance`, and no building (a collider on the Building layer) between the camera
// and the point. 140 m is where a car or a person is still about 8 pixels tall on a 720-line
// screen, with most of its own colour left in the fog.
#include "engine/core/Math.h"

namespace siren {

class World;
class GameObject;

struct SightView {
    bool valid = false; // false: no active camera, so nothing is in sight
    Vec3 eye{0};
    Vec3 forward{0, 0, 1}, right{1, 0, 0}, up{0, 1, 0};
    float tanHalfVertical = 0.577f;
    float tanHalfHorizontal = 1.026f;
};

namespace sight {

inline constexpr float kScreenAspect = 16.0f / 9.0f;
inline constexpr float kDistance = 140;

SightView fromActiveCamera(const World& world, float aspect = kScreenAspect);
// Roughly what the chase camera will see of a vehicle before it has been placed: from 7 m behind
// and 3 m above it, looking along it.
SightView fromBehind(const GameObject& vehicle, float fieldOfView = 60, float aspect = kScreenAspect);
// Inside the view volume, with `radius` of margin all round (no distance limit).
bool inView(const SightView& view, Vec3 point, float radius = 0);
// No building collider between the eye and the point.
bool clearLine(const World& world, Vec3 from, Vec3 to);
bool inSight(const World& world, const SightView& view, Vec3 point, float distance = kDistance);
// Ahead of the camera on the ground plane (the half of the city the camera faces).
bool ahead(const SightView& view, Vec3 point);

} // namespace sight
} // namespace siren
