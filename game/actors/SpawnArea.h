#pragma once
// Shared by the spawners: where the player is (the active vehicle, else the active camera's object,
// else the origin), flat distances, and the check that a template can be spawned at all.
#include <initializer_list>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/actors/Sight.h"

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

// Where a spawner may put something new, seen from the camera: never nearer than `hiddenMin`;
// within `inViewMin` only where the camera does not see it (outside the view or behind a building);
// beyond that anywhere, as the fog and the distance hide a new arrival. `point` is the spot raised
// to the height one would see of it.
bool outOfSight(const World& world, const SightView& view, Vec3 point, float distance, float hiddenMin, float inViewMin);

// The view a spawner works with: the active camera's; for the first fill (`firstFill`), before the
// chase camera has been placed, the view from behind the player's vehicle when there is one.
SightView viewForSpawning(World& world, bool firstFill);

// How much rarer a spot should be drawn than one the camera looks at down a clear line: 1 for
// that; elsewhere 0, never, since the camera will not see it and it would be taken away again
// (recycleOutOfView). The first fill (`firstFill`), which nobody sees being made, fills the view
// first: 1 in sight, 2 in view farther off, 32 elsewhere ahead of the camera, 64 behind.
// A spawner keeps a spot when a draw in [0, weight) comes up 0.
int sightWeight(const World& world, const SightView& view, Vec3 point, bool firstFill);

// Forgets spawned objects that are gone and takes away the ambient ones farther than `distance`
// from `center` that the camera will not see soon: outside its view, or hidden behind buildings;
// so that new ones can come where the player looks. A spawner calls it after cullFar.
void recycleOutOfView(World& world, std::vector<Ref<GameObject>>& spawned, const SightView& view, Vec3 center, float distance);

// Forgets spawned objects that are gone and removes the ambient ones farther than `distance` from
// `center` (what a mission placed is never culled).
void cullFar(World& world, std::vector<Ref<GameObject>>& spawned, Vec3 center, float distance);
bool isFarAmbient(const GameObject& o, Vec3 center, float distance);

// The point `d` metres along a polyline (clamped to its ends).
Vec3 pointAlong(const std::vector<Vec3>& pts, float d);

// Spots drawn evenly by length over a set of polylines (the lanes, the sidewalk loops), so that a
// long street gets as many as its length asks for and a short turn inside a junction few.
class SpotPicker {
public:
    struct Spot {
        int line = -1;    // the id the polyline was added with
        float along = 0;  // metres from its start
        size_t segment = 0; // the segment the spot lies on (points[segment] to points[segment + 1])
        Vec3 at{0};
    };
    void add(int line, const std::vector<Vec3>& points);
    bool empty() const { return total_ <= 0; }
    // u in [0, 1): the spot that far along all the lines laid end to end.
    Spot draw(float u) const;

private:
    struct Line {
        int id;
        const std::vector<Vec3>* points;
        float start; // metres before this line
        float length;
    };
    std::vector<Line> lines_;
    float total_ = 0;
};

} // namespace spawn
} // namespace siren
