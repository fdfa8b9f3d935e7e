/*
 * Finds the player, checks templates, draws spots along polylines and decides where objects may
 * appear or be taken away. A spawner takes a view from viewForSpawning(), clears its list with
 * cullFar() and recycleOutOfView(), then draws from a SpotPicker and tests each spot with
 * sightWeight() and outOfSight(). The margins and distances of these tests depend on each other:
 * what one lets in, another must not remove at once.
 */
#include "game/actors/SpawnArea.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneData.h"
#include "engine/scene/SceneLoader.h"
#include "game/core/GameConstants.h"

namespace siren::spawn {

GameObject* playerVehicle(World& world) {
    GameObject* p = world.findWithTag(tags::kPlayer);
    // A tagged zone is a child of the vehicle: the vehicle is the object that owns the body (the
    // vehicles themselves may sit under a holder object).
    if (p)
        if (auto* rb = p->getComponentInParent<Rigidbody>()) return &rb->gameObject();
    // No body on the tagged object or above it: the tagged object itself stands for the vehicle.
    return p;
}

Vec3 playerPosition(World& world) {
    if (GameObject* p = playerVehicle(world)) return p->position();
    if (auto* cam = world.findObjectOfType<Camera>()) return cam->gameObject().position();
    return Vec3(0);
}

bool templateUsable(World& world, const TemplateRef& tmpl, const char* what, std::initializer_list<const char*> required) {
    std::string error;
    auto data = readTemplateFile(world.assetRoot(), tmpl.name, error);
    if (!data || data->roots.empty()) {
        Log::error(std::string(what) + " template '" + tmpl.name + "' not used: " + (error.empty() ? "no object" : error));
        return false;
    }
    const ObjectData& root = data->roots.front();
    std::string where = "templates/" + tmpl.name + ".json: object '" + root.name + "'";
    for (const char* type : required) {
        bool found = false;
        // A component whose type is not known has a null type and does not count as found.
        for (const ComponentData& c : root.components) found = found || (c.type && c.type->name == type);
        if (!found) {
            Log::error(where + ": a " + what + " template needs a " + type + " on its root; it is not spawned");
            return false;
        }
    }
    for (const ComponentData& c : root.components) {
        if (!c.type || c.type->name != "PathMover") continue;
        for (const auto& [field, value] : c.fields)
            if (field && field->name == "points" && value.list.size() == 1) {
                Log::error(where + ": field 'PathMover.points': a path needs at least two points, has 1; it is not spawned");
                return false;
            }
    }
    return true;
}

Vec3 pointAlong(const std::vector<Vec3>& pts, float d) {
    if (pts.empty()) return Vec3(0);
    for (size_t i = 1; i < pts.size(); ++i) {
        float seg = glm::length(pts[i] - pts[i - 1]);
        // Lengths are used up segment by segment: with points at 0, 10 and 30 m, d = 15 leaves 5
        // for the second segment, a quarter of its 20 m. A repeated point has length 0 and must
        // not be divided by.
        if (d <= seg) return seg > 0 ? glm::mix(pts[i - 1], pts[i], d / seg) : pts[i];
        d -= seg;
    }
    return pts.back();
}

void SpotPicker::add(int line, const std::vector<Vec3>& points) {
    float len = 0;
    for (size_t i = 1; i < points.size(); ++i) len += glm::length(points[i] - points[i - 1]);
    if (len <= 0) return;
    // Only the address of the points is kept, so the caller's vector must stay alive and unchanged
    // until the last draw.
    lines_.push_back({line, &points, total_, len});
    total_ += len;
}

SpotPicker::Spot SpotPicker::draw(float u) const {
    Spot s;
    if (lines_.empty()) return s;
    const float target = std::clamp(u, 0.0f, 1.0f) * total_;
    // Finds the first line starting beyond the target; the one before it holds the spot. For
    // lengths 100 and 50, u = 0.8 gives 120, which is 20 m into the second line.
    auto it = std::upper_bound(lines_.begin(), lines_.end(), target, [](float t, const Line& l) { return t < l.start; });
    const Line& l = *(it == lines_.begin() ? it : it - 1);
    s.line = l.id;
    s.along = std::clamp(target - l.start, 0.0f, l.length);
    const auto& pts = *l.points;
    float d = s.along;
    for (size_t i = 1; i < pts.size(); ++i) {
        float seg = glm::length(pts[i] - pts[i - 1]);
        // The last segment takes whatever is left, so rounding in the summed lengths cannot run
        // past the end.
        if (d <= seg || i + 1 == pts.size()) {
            s.segment = i - 1;
            s.at = seg > 0 ? glm::mix(pts[i - 1], pts[i], std::min(d / seg, 1.0f)) : pts[i];
            return s;
        }
        d -= seg;
    }
    s.at = pts.back();
    return s;
}

bool isFarAmbient(const GameObject& o, Vec3 center, float distance) {
    return o.lifetime() == Lifetime::Ambient && flatDistance(o.position(), center) > distance;
}

void cullFar(World& world, std::vector<Ref<GameObject>>& spawned, Vec3 center, float distance) {
    std::erase_if(spawned, [&](const Ref<GameObject>& r) {
        GameObject* o = r.get();
        if (!o) return true;
        // Objects that are not ambient stay in the list and so still count towards the spawner's
        // total.
        if (!isFarAmbient(*o, center, distance)) return false;
        world.destroy(o);
        return true;
    });
}

bool outOfSight(const World& world, const SightView& view, Vec3 point, float distance, float hiddenMin, float inViewMin) {
    // With limits of 25 and 70, a spot at 20 m is refused, one at 100 m is accepted, and one at 40
    // m is accepted only if unseen or if there is no view.
    if (distance < hiddenMin) return false;
    if (distance >= inViewMin || !view.valid) return true;
    return !sight::inSight(world, view, point, inViewMin);
}

SightView viewForSpawning(World& world, bool firstFill) {
    if (firstFill)
        if (GameObject* v = playerVehicle(world)) return sight::fromBehind(*v);
    return sight::fromActiveCamera(world);
}

// Half the width of the band straight ahead, per metre forward (about 22 degrees either side).
constexpr float kAheadSlope = 0.4f;

int sightWeight(const World& world, const SightView& view, Vec3 point, bool firstFill) {
    // Without a camera no spot is preferred to another.
    if (!view.valid) return 1;
    if (sight::inView(view, point, 2) && sight::clearLine(world, view.eye, point)) {
        const bool near = glm::length(point - view.eye) <= sight::kDistance;
        if (near && firstFill) return 1;
        // Far off, what lies straight ahead is on its way into sight; what lies off to a side
        // (across a square, down a gap) mostly is not.
        const Vec3 d = point - view.eye;
        // At 100 m forward the band reaches 40 m to either side. A point behind the eye gives a
        // negative limit and fails.
        const bool ahead = std::abs(glm::dot(d, view.right)) <= glm::dot(d, view.forward) * kAheadSlope;
        return ahead ? (firstFill ? 2 : 1) : 4;
    }
    // Timed refills never use a spot without a clear view, whatever its distance.
    if (!firstFill) return 0;
    return sight::ahead(view, point) ? 32 : 64;
}

void recycleOutOfView(World& world, std::vector<Ref<GameObject>>& spawned, const SightView& view, Vec3 center, float distance) {
    // Without a camera nothing can be judged out of view, so nobody is taken away.
    if (!view.valid) return;
    std::erase_if(spawned, [&](const Ref<GameObject>& r) {
        GameObject* o = r.get();
        if (!o) return true;
        const Vec3 p = o->position() + Vec3(0, 1, 0);
        if (o->lifetime() != Lifetime::Ambient || flatDistance(p, center) <= distance) return false;
        // The margin of 10 is wider than the 2 in sightWeight(), so someone placed at the edge of
        // the view is not removed again at the next small turn of the camera.
        if (sight::inView(view, p, 10) && sight::clearLine(world, view.eye, p)) return false;
        world.destroy(o);
        return true;
    });
}

} // namespace siren::spawn
