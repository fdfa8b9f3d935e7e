#include "game/city/CityBuilder.h"
#include "game/city/CityRoads.h"

#include <mutex>

#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneLoader.h"
#include "game/city/CityLanePaths.h"
#include "game/city/CityMap.h"
#include "game/city/CityModel.h"

namespace siren {

namespace {

constexpr float kMarkingThickness = 0.02f;

// The part of a box below height `top`.
CityBox below(const CityBox& b, float top) {
    float y0 = b.centre.y - b.size.y * 0.5f;
    return {{b.centre.x, (y0 + top) * 0.5f, b.centre.z}, {b.size.x, top - y0, b.size.z}};
}

const char* surfaceMaterial(SurfaceKind k) {
    switch (k) {
    case SurfaceKind::Asphalt: return "asphalt";
    case SurfaceKind::Sidewalk: return "sidewalk";
    case SurfaceKind::Grass: return "grass";
    case SurfaceKind::Plaza: return "sidewalk";
    case SurfaceKind::Lot: return "sidewalk";
    }
    return "default";
}

const char* surfaceName(SurfaceKind k) {
    switch (k) {
    case SurfaceKind::Asphalt: return "road";
    case SurfaceKind::Sidewalk: return "pavement";
    case SurfaceKind::Grass: return "grass";
    case SurfaceKind::Plaza: return "plaza";
    case SurfaceKind::Lot: return "lot";
    }
    return "ground";
}

// Landmarks stand out from the blocks round them by the colour of their walls (plain walls: their
// windows are lit panes, not the blocks' window texture).
std::string landmarkWalls(const std::string& kind) {
    if (kind == "police") return "police_blue";
    if (kind == "hospital") return "police_white";
    if (kind == "fuel") return "fuel_pump";
    if (kind == "pizza") return "pizza";
    if (kind == "prison") return "landmark_5";
    if (kind == "court" || kind == "station") return "landmark_4";
    if (kind == "hotel" || kind == "tower") return "glass";
    if (kind == "club") return "traffic_8";
    if (kind == "bus") return "traffic_5";
    if (kind == "store") return "traffic_2";
    return "landmark_1"; // the plain walls of building_1: their lit panes are the windows
}

// The map is content: it may name a file under the asset folder, nothing else.
bool safeAssetPath(const std::string& p) {
    std::filesystem::path path(p);
    if (p.empty() || path.is_absolute()) return false;
    for (const auto& part : path)
        if (part == "..") return false;
    return true;
}

GameObject* group(World& w, const char* name, GameObject* parent) { return w.createObject(name, parent); }

// An axis-aligned box object: scaled to the box, so a unit collider or mesh on it fills the box.
GameObject* boxObject(World& w, GameObject* parent, const char* name, const CityBox& b) {
    GameObject* o = w.createObject(name, parent);
    o->setPositionAndRotation(b.centre, identityQuat());
    o->setLocalScale(b.size);
    return o;
}

// A static collider (no rigidbody anywhere up the chain) filling a box object.
void addStaticBox(GameObject& o, int32_t layer, bool trigger = false) {
    auto* c = o.addComponent<BoxCollider>();
    c->setLayer(layer);
    c->setTrigger(trigger);
}

GameObject* meshBox(World& w, GameObject* parent, const char* name, const CityBox& b, const char* model,
                    std::vector<std::string> materials) {
    GameObject* o = boxObject(w, parent, name, b);
    auto* mr = o->addComponent<MeshRenderer>();
    mr->model = model;
    mr->materials = std::move(materials);
    mr->isStatic = true; // merged into the renderer's chunks
    return o;
}

} // namespace

namespace {
// The model built by the load-time check, reused when the scene is built (the check may run on a
// background loader thread, hence the lock).
std::mutex gCacheMutex;
std::string gCachedText;
std::shared_ptr<const CityModel> gCachedModel;

std::shared_ptr<const CityModel> modelFor(const std::string& text, const std::string& name) {
    {
        std::lock_guard lock(gCacheMutex);
        if (gCachedModel && gCachedText == text) return gCachedModel;
    }
    CityMap cityMap = CityMap::parse(text, name); // throws CityMapError
    auto model = std::make_shared<const CityModel>(CityModel::build(cityMap));
    std::lock_guard lock(gCacheMutex);
    gCachedText = text;
    gCachedModel = model;
    return model;
}
} // namespace

std::string CityBuilder::checkMap(const CityBuilder& b, const std::filesystem::path& assetRoot) {
    if (!safeAssetPath(b.map)) return "field 'map': '" + b.map + "' is not a file under the asset folder";
    std::string text, error;
    if (!readAssetFile(assetRoot / b.map, text, error)) return "field 'map': " + error;
    try {
        modelFor(text, b.map);
    } catch (const CityMapError& e) {
        return e.what();
    }
    return {};
}

void CityBuilder::awake() {
    if (!model_) build();
}

bool CityBuilder::build() {
    loadError.clear();
    if (!safeAssetPath(map)) {
        loadError = "CityBuilder.map: '" + map + "' is not a file under the asset folder";
        Log::error("city not built: " + loadError);
        return false;
    }
    std::string text, error;
    if (!readAssetFile(world().assetRoot() / map, text, error)) {
        loadError = map + ": " + error;
        Log::error("city not built: " + loadError);
        return false;
    }
    try {
        model_ = modelFor(text, map);
    } catch (const CityMapError& e) {
        loadError = e.what();
        Log::error("city not built: " + loadError);
        return false;
    }
    lanePaths_.reset();
    // A rebuild replaces the objects of the last build.
    for (const char* name : {"Ground", "Water", "Bridges", "Buildings", "Trees", "Markings", "Landmarks"})
        if (GameObject* old = gameObject().child(name)) {
            old->setName(std::string(name) + " (old)");
            world().destroy(old);
        }
    createObjects(*model_);
    connectCityRoads(world(), model_);
    return true;
}

std::shared_ptr<const PathNetwork> CityBuilder::lanePaths() const {
    if (!lanePaths_ && model_) lanePaths_ = std::make_shared<CityLanePaths>(model_);
    return lanePaths_;
}

GameObject* CityBuilder::landmark(const std::string& name) const {
    GameObject* landmarks = gameObject().child("Landmarks");
    return landmarks ? landmarks->child(name) : nullptr;
}

void CityBuilder::createObjects(const CityModel& city) {
    World& w = world();
    GameObject* root = &gameObject();
    using namespace PhysicsLayer;

    GameObject* ground = group(w, "Ground", root);
    for (const CityBox& b : city.groundColliders) {
        if (colliders) addStaticBox(*boxObject(w, ground, "land", b), Ground);
        // The banks seen from the water; kept under the surface slabs so the two never fight.
        meshBox(w, ground, "bank", below(b, -city.style.slabThickness), "box", {"sidewalk"});
    }
    for (const SurfaceSlab& s : city.surfaces)
        meshBox(w, ground, surfaceName(s.kind), s.box, s.kind == SurfaceKind::Asphalt ? "road" : "box",
                {surfaceMaterial(s.kind)});

    GameObject* water = group(w, "Water", root);
    for (const CityBox& b : city.waterSurfaces) meshBox(w, water, "surface", b, "water", {"water"});
    if (colliders) {
        for (const CityBox& b : city.waterAreas) {
            GameObject* o = boxObject(w, water, "water", b);
            o->setTag("water");
            addStaticBox(*o, Water, true);
        }
        for (const CityBox& b : city.riverBeds) addStaticBox(*boxObject(w, water, "riverbed", b), Ground);
    }

    GameObject* bridges = group(w, "Bridges", root);
    for (const CityBox& b : city.bridgeDecks) {
        // The road surface on top is a slab of its own (Ground); the deck's body sits under it.
        if (colliders) addStaticBox(*boxObject(w, bridges, "deck", b), Ground);
        meshBox(w, bridges, "deck body", below(b, -city.style.slabThickness), "box", {"sidewalk"});
    }
    for (const CityBox& b : city.railings) {
        GameObject* rail = meshBox(w, bridges, "railing", b, "box", {"chrome"});
        if (colliders) addStaticBox(*rail, Building);
    }

    GameObject* buildings = group(w, "Buildings", root);
    for (const BuildingBlock& b : city.buildings) {
        GameObject* o = meshBox(w, buildings, "building", b.box, "building",
                                 {"building_" + std::to_string(b.colour), "glass", "roof"});
        if (colliders) addStaticBox(*o, Building);
    }

    GameObject* trees = group(w, "Trees", root);
    for (const Tree& t : city.trees) {
        // The "tree" model is one unit tall with a crown 0.32 units round.
        glm::vec3 size{t.crownRadius / 0.32f, t.height, t.crownRadius / 0.32f};
        GameObject* o = w.createObject("tree", trees);
        o->setPositionAndRotation(t.base, identityQuat());
        o->setLocalScale(size);
        auto* mr = o->addComponent<MeshRenderer>();
        mr->model = "tree";
        mr->materials = {"tree_trunk", "tree_leaves"};
        mr->isStatic = true;
        if (colliders) {
            // The trunk stops cars; the crown does not. Sizes are before the object's scale.
            auto* c = o->addComponent<BoxCollider>();
            c->setLayer(Building);
            c->setSize(glm::vec3(0.6f, 3.0f, 0.6f) / size);
            c->setCenter(glm::vec3(0, 1.5f, 0) / size);
        }
    }

    if (markings) {
        GameObject* paint = group(w, "Markings", root);
        for (const LaneMarking& m : city.markings) {
            glm::vec3 d = m.b - m.a;
            GameObject* o = w.createObject(m.colour == MarkingColour::Yellow ? "centre line" : "line", paint);
            o->setPositionAndRotation((m.a + m.b) * 0.5f + glm::vec3(0, kMarkingThickness * 0.5f, 0), lookRotation(d));
            o->setLocalScale({m.width, kMarkingThickness, glm::length(d)});
            auto* mr = o->addComponent<MeshRenderer>();
            mr->model = "lane_marking";
            mr->materials = {m.colour == MarkingColour::Yellow ? "lane_yellow" : "lane_white"};
            mr->castShadows = false;
            mr->isStatic = true;
        }
    }

    GameObject* landmarks = group(w, "Landmarks", root);
    for (const Landmark& lm : city.landmarks) {
        GameObject* o = w.createObject(lm.name, landmarks);
        o->setPositionAndRotation(lm.kerbPoint, lookRotation(lm.heading));
        if (lm.height > 0) {
            GameObject* b = meshBox(w, o, "Building", lm.building, "building_lit", {landmarkWalls(lm.kind), "window_lit", "roof"});
            if (colliders) addStaticBox(*b, Building);
        }
    }
}

} // namespace siren
