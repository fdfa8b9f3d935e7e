#include "game/actors/SpawnArea.h"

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
        if (d <= seg) return seg > 0 ? glm::mix(pts[i - 1], pts[i], d / seg) : pts[i];
        d -= seg;
    }
    return pts.back();
}

bool isFarAmbient(const GameObject& o, Vec3 center, float distance) {
    return o.lifetime() == Lifetime::Ambient && flatDistance(o.position(), center) > distance;
}

void cullFar(World& world, std::vector<Ref<GameObject>>& spawned, Vec3 center, float distance) {
    std::erase_if(spawned, [&](const Ref<GameObject>& r) {
        GameObject* o = r.get();
        if (!o) return true;
        if (!isFarAmbient(*o, center, distance)) return false;
        world.destroy(o);
        return true;
    });
}

} // namespace siren::spawn
