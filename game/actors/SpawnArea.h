#pragma once
// Shared by the spawners: where the player is (the active vehicle, else the active camera's object,
// else the origin), flat distances, and the check that a template can be spawned at all.
#include <initializer_list>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace siren {
class World;
class GameObject;
struct TemplateRef;
namespace spawn {

// The active player vehicle (the object with the body, not a tagged zone child), or null.
GameObject* playerVehicle(World& world);
Vec3 playerPosition(World& world);
inline float flatDistance(Vec3 a, Vec3 b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

// Reads the template and checks its root has every component type named in `required` and that a
// PathMover path given in it has at least two points. A bad one is logged once (file, object and
// field) and false is returned: the spawner then leaves it out and the game goes on.
bool templateUsable(World& world, const TemplateRef& tmpl, const char* what, std::initializer_list<const char*> required);

// Forgets spawned objects that are gone and removes the ambient ones farther than `distance` from
// `center` (what a mission placed is never culled).
void cullFar(World& world, std::vector<Ref<GameObject>>& spawned, Vec3 center, float distance);
bool isFarAmbient(const GameObject& o, Vec3 center, float distance);

// The point `d` metres along a polyline (clamped to its ends).
Vec3 pointAlong(const std::vector<Vec3>& pts, float d);

} // namespace spawn
} // namespace siren
