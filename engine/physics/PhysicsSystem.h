#pragma once
// The physics bridge: owns the Bullet world and keeps it in step with the scene's Rigidbody and
// Collider components. Add it once with world.addSystem<PhysicsSystem>(); components find it through
// world.system<PhysicsSystem>() (without one, they do nothing).
//
// Each fixed step (1/60 s):
//   1. poses the scripts moved are pushed into Bullet (kinematic bodies every step, from the transform);
//      shape, flag and layer changes are rebuilt
//   2. exactly one Bullet step; gravity -9.81 on Y
//   3. poses of dynamic bodies are written back into their objects
//   4. this step's contacts are dispatched: first all trigger exits, then all trigger entries, then
//      all collision entries; within each group by the pair's collider serials (lower first)
//
// Contact rules:
// - A pair is two colliders. It reports only when at least one side has a Rigidbody (its own or a
//   parent's); two static colliders never report. Two solid colliders need a dynamic body on one side
//   (kinematic against static or kinematic makes no contact). Colliders of one body never pair.
// - Each pair reports once per step, however many contact points Bullet found.
// - Trigger pairs (at least one side a trigger) are touching while Bullet has a contact point at
//   distance <= 0; enter when they start, exit when they stop. Collision entry: two solid colliders
//   start touching (they count as still touching while Bullet keeps any contact point between them).
// - Both sides get the call: every component of the collider's own object and, when different, of
//   the object that owns its Rigidbody, gets onTriggerEnter(the other collider) /
//   onTriggerExit(the other collider) / onCollisionEnter(Collision about the other side). The lower
//   serial side is called first. Disabled components are called too (so a handler can enable them);
//   components added during the calls are not.
// - An object that is destroyed (destroyPending) or no longer active in the hierarchy gets no further
//   calls, also not for the rest of the step it happened in.
// - A collider that is disabled, or whose object is deactivated, ends its open trigger pairs with an
//   exit in the next dispatch: the other side gets onTriggerExit(that collider); the inactive side gets
//   nothing. A collider that is destroyed no longer exists at the next dispatch, so its exits are
//   delivered while it is being destroyed (end of frame, during its onDestroy), to the other sides only.
// - A scene load ends the pairs between objects that survive it and objects that do not (exits to the
//   survivors before the old scene goes); pairs of the old scene's objects end without calls.
// - The Collider& and Collision passed are valid during the call only; keep a Ref to the object.
//
// Layers: see PhysicsLayers.h. A body whose solid colliders sit on different layers is pushed by what
// any of them meets (Bullet sees one shape); events are still filtered collider by collider.
// Queries (raycast, overlapSphere) see the poses of the last step, hit triggers unless told not to,
// and never find colliders that are disabled or whose object is destroyed. Rays hit boxes exactly.
//
// What it costs: static solid colliders are held in Bullet by grid cell (100 m) and layer, a few
// hundred objects for a city of thousands of boxes, and are not looked at in a step unless they
// changed (their setters and their objects' moves say so); a static collider that scripts keep moving
// is better off with a kinematic Rigidbody. The colliders of bodies, triggers and meshes are looked
// at every step.
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsLayers.h"

namespace siren {

class Collider;
class Rigidbody;

struct RaycastHit {
    Vec3 point{0};
    Vec3 normal{0};                 // surface normal at the hit, towards the ray's origin side
    float distance = 0;             // from the origin, along the ray
    Collider* collider = nullptr;   // valid until the end of the frame
    Rigidbody* rigidbody = nullptr; // the collider's body, or null when static
    Ref<GameObject> object;         // the collider's own object
};

class PhysicsSystem final : public WorldSystem {
public:
    PhysicsSystem();
    ~PhysicsSystem() override;

    void fixedStep(World& world, float dt) override;
    void sceneUnloading(World& world) override;
    // With nothing left of the old scene, the new one starts in a fresh Bullet world (the layers
    // and gravity stay): Bullet's broadphase keeps ids and tree paths from every body it has held,
    // and they order the contact pairs, so a scene would otherwise play differently after others.
    void sceneStarting(World& world, const std::string& name) override;
    void sceneLoaded(World& world) override;

    Vec3 gravity() const;
    void setGravity(Vec3 g);

    // ---- layers ----
    void setLayerCollision(int32_t a, int32_t b, bool collide); // symmetric
    bool layersCollide(int32_t a, int32_t b) const;
    uint32_t collisionMask(int32_t layer) const; // bits of the layers `layer` meets

    // ---- queries ----
    // Nearest hit along the ray within maxDistance (direction need not be unit length).
    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction,
                                      float maxDistance = std::numeric_limits<float>::infinity(),
                                      uint32_t layerMask = kDefaultRaycastLayers, bool includeTriggers = true) const;
    // Every hit, nearest first.
    std::vector<RaycastHit> raycastAll(Vec3 origin, Vec3 direction,
                                       float maxDistance = std::numeric_limits<float>::infinity(),
                                       uint32_t layerMask = kDefaultRaycastLayers, bool includeTriggers = true) const;
    // Colliders overlapping the sphere, by serial.
    std::vector<Collider*> overlapSphere(Vec3 center, float radius, uint32_t layerMask = kAllLayers,
                                         bool includeTriggers = true) const;

    // ---- counters, for tests and the benchmark ----
    size_t bodyCount() const;     // registered Rigidbody components
    size_t colliderCount() const; // registered Collider components
    size_t staticBatchCount() const; // Bullet objects holding the static colliders (see StaticBatch)
    size_t openTriggerPairs() const;
    size_t openCollisionPairs() const;

    // ---- called by the components (not for game code) ----
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void colliderDestroyed(Collider& c);
    void colliderChanged(Collider& c); // a field shape() reads was set
    void addBody(Rigidbody& rb);
    void removeBody(Rigidbody& rb);
    void bodyDestroyed(Rigidbody& rb);
    void bodyChanged(Rigidbody& rb); // flags changed from code: rebuild at the next step

    struct Impl;

private:
    friend class RaycastVehicle;
    friend class Rigidbody;
    std::unique_ptr<Impl> impl_;
};

} // namespace siren
