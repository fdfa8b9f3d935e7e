#include "game/city/CityBuilder.h"
#include "game/city/CityRoads.h"

#include <cmath>
#include <iterator>
#include <mutex>

#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelAsset.h"
#include "engine/scene/SceneLoader.h"
#include "game/city/CityLanePaths.h"
#include "game/city/CityMap.h"
#include "game/city/CityModel.h"
#include "game/city/TrafficSignals.h"

namespace siren {

namespace {

constexpr float kMarkingThickness = 0.02f;
// The shop-front storey: one bay of its texture high, standing this far out of the walls.
constexpr float kShopStorey = 3.5f, kShopFrontOut = 0.05f;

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

struct TreeModel {
    const char* model;
    float height; // of the model file, metres
};

const TreeModel& treeModel(TreeSpecies s) {
    static const TreeModel kModels[] = {{"tree_broadleaf", 7.1f}, {"tree_pine", 8.0f}, {"tree_palm", 7.05f}};
    return kModels[static_cast<int>(s)];
}

struct RoofLook {
    const char* model;
    std::vector<std::string> materials;
};

const RoofLook& roofLook(RoofItemKind k) {
    static const RoofLook kLooks[] = {{"ac_unit", {"roof_metal", "metal_dark"}},
                                      {"water_tank", {"water_tank", "metal_dark"}},
                                      {"stair_hut", {"parapet", "metal_dark"}},
                                      {"roof_vent", {"roof_metal"}}};
    return kLooks[static_cast<int>(k)];
}

// A static box of `size` (metres) standing on the object's origin, on an object scaled evenly.
void addPostCollider(GameObject& o, glm::vec3 size, float scale) {
    auto* c = o.addComponent<BoxCollider>();
    c->setLayer(PhysicsLayer::Building);
    c->setSize(size / scale);
    c->setCenter(glm::vec3(0, size.y * 0.5f, 0) / scale);
}

constexpr float kLampGlow = 0.35f; // of the lamp's full emissive

// Parked cars' paint, sRGB, as the traffic models' own colours.
constexpr uint32_t kParkedPaint[] = {0xC8201C, 0x2456B8, 0xECECE8, 0x26272B, 0x8C8F94, 0x2E7D46, 0x6B3A8C, 0xD8731E, 0x3FA7C6};

// What a prop shows in daylight: parked cars with their lights off and their own paint, street
// lamps faintly lit, traffic lights with every lamp dark (SignalLenses lights one).
void dressProp(MeshRenderer& mr, const StreetProp& p) {
    if (p.parkedCar) {
        for (const char* part : {"Headlights", "TailLights", "BrakeLights", "ReverseLights", "LightBar"})
            mr.setPartEmissive(part, 0.0f);
        if (p.paint >= 0) {
            uint32_t rgb = kParkedPaint[static_cast<size_t>(p.paint) % std::size(kParkedPaint)];
            auto channel = [&](int shift) { return srgbToLinear(float(rgb >> shift & 0xff) / 255.0f); };
            mr.setMaterialTint("paint", Color{channel(16), channel(8), channel(0), 1});
        }
    }
    // Lamp heads lit, faintly: it is daylight. One emissive colour for every lamp, so each prop
    // cell draws them in one more batch at most.
    if (p.model == "street_lamp") mr.setPartEmissive("Lamp", kLampGlow);
    if (p.model == "traffic_light") {
        // Every lamp dark: the lit one is a lens of its own in front of it (SignalLenses), so the
        // light stays merged while its signal changes.
        const Color off{0.05f, 0.05f, 0.05f, 1};
        for (const char* part : {"Signal_Red", "Signal_Amber", "Signal_Green"}) mr.setPartEmissive(part, 0.0f);
        for (const char* material : {"signal_red", "signal_amber", "signal_green"}) mr.setMaterialTint(material, off);
    }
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
    for (const char* name : {"Ground", "Water", "Bridges", "Buildings", "Roofs", "Trees", "Markings", "Landmarks", "Dressing"})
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
    const float kerbTop = city.style.sidewalkTop;
    for (const SurfaceSlab& s : city.surfaces) {
        GameObject* o = meshBox(w, ground, surfaceName(s.kind), s.box, s.kind == SurfaceKind::Asphalt ? "road" : "box",
                                {surfaceMaterial(s.kind)});
        // The raised pavement is solid (its slab reaches below the land's top): wheels climb the
        // kerb, walkers stand on top.
        if (colliders && s.kind == SurfaceKind::Sidewalk) addStaticBox(*o, Ground);
    }
    for (const CityBox& b : city.kerbStones) meshBox(w, ground, "kerb stones", b, "box", {"kerb"});
    for (const KerbRamp& r : city.kerbRamps) {
        // A slab whose top runs from the kerb line down to the road.
        constexpr float kRampThickness = 0.1f;
        const glm::vec3 up(0, 1, 0);
        const float slope = std::sqrt(r.depth * r.depth + kerbTop * kerbTop);
        const glm::vec3 down = (r.outward * r.depth - up * kerbTop) / slope; // along the top, downhill
        const glm::vec3 normal = (r.outward * kerbTop + up * r.depth) / slope;
        const glm::mat3 axes(down, normal, glm::cross(down, normal));
        GameObject* o = w.createObject("dropped kerb", ground);
        o->setPositionAndRotation(r.kerbPoint + down * (slope * 0.5f) - normal * (kRampThickness * 0.5f), glm::quat_cast(axes));
        o->setLocalScale({slope, kRampThickness, r.length});
        auto* mr = o->addComponent<MeshRenderer>();
        mr->model = "box";
        mr->materials = {"sidewalk"};
        mr->isStatic = true;
        if (colliders) addStaticBox(*o, Ground);
    }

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
        // The street-level storey: shop windows, doors and awnings a hair in front of the walls.
        const CityBox shops{{b.box.centre.x, kShopStorey * 0.5f, b.box.centre.z},
                            {b.box.size.x + 2 * kShopFrontOut, kShopStorey, b.box.size.z + 2 * kShopFrontOut}};
        meshBox(w, buildings, "shop fronts", shops, "box", {"shops_" + std::to_string(b.colour)});
    }

    GameObject* roofs = group(w, "Roofs", root);
    for (const CityBox& b : city.parapets) {
        // The ring's model stands on its origin: put that on the roof.
        const CityBox onRoof{b.centre - glm::vec3(0, b.size.y * 0.5f, 0), b.size};
        meshBox(w, roofs, "parapet", onRoof, "roof_parapet", {"parapet"});
    }
    for (const RoofItem& item : city.roofItems) {
        const RoofLook& look = roofLook(item.kind);
        GameObject* o = w.createObject(look.model, roofs);
        o->setPositionAndRotation(item.position, lookRotation(item.forward));
        auto* mr = o->addComponent<MeshRenderer>();
        mr->model = look.model;
        mr->materials = look.materials;
        mr->isStatic = true;
    }

    GameObject* trees = group(w, "Trees", root);
    for (const Tree& t : city.trees) {
        const TreeModel& kind = treeModel(t.species);
        const float scale = t.height / kind.height;
        GameObject* o = w.createObject("tree", trees);
        o->setPositionAndRotation(t.base, identityQuat());
        o->setLocalScale(glm::vec3(scale));
        auto* mr = o->addComponent<MeshRenderer>();
        mr->model = kind.model;
        mr->isStatic = true;
        // The trunk stops cars; the crown does not.
        if (colliders) addPostCollider(*o, {0.6f, 3.0f, 0.6f}, scale);
    }

    GameObject* dressing = group(w, "Dressing", root);
    auto* signals = dressing->addComponent<SignalLenses>();
    for (const StreetProp& p : city.props) {
        GameObject* o = w.createObject(p.model, dressing);
        o->setPositionAndRotation(p.position, lookRotation(p.forward));
        o->setLocalScale(glm::vec3(p.scale));
        auto* mr = o->addComponent<MeshRenderer>();
        mr->model = p.model;
        mr->isStatic = true; // merged into the renderer's chunks with the looks set here, once
        dressProp(*mr, p);
        if (colliders && p.collider.x > 0) addPostCollider(*o, p.collider, p.scale);
        if (p.model == "traffic_light") {
            GameObject* lens = w.createObject("lit lens", o);
            auto* lit = lens->addComponent<MeshRenderer>();
            lit->model = "signal_lens";
            lit->castShadows = false;
            signals->add(*lit, p.signalOffset, p.signalAlongZ);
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
