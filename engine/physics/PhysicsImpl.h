#pragma once
// Inside the physics bridge (engine/physics only): the records that tie components to Bullet objects.
#include <btBulletDynamicsCommon.h>

#include <bit>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace siren {

struct ColliderRec;
struct BodyRec;
struct StaticBatch;

inline Vec3 toVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Quat toQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline btTransform poseOf(Vec3 p, Quat q) { return btTransform(toBt(q), toBt(p)); }
inline bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool finite(Quat q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

// User pointer of every Bullet object we make: what the pair filter, contact scan and queries need.
struct ObjectTag {
    ColliderRec* collider = nullptr; // an object of its own: a trigger or a static mesh
    BodyRec* body = nullptr;         // a Rigidbody's compound
    StaticBatch* batch = nullptr;    // the static colliders of one cell and layer, in one compound
    const BodyRec* owner = nullptr;  // the body it moves with (itself for a body), or null when static
    uint32_t layers = 0;             // layer bits (a body: of all its solid colliders)
    uint32_t mask = 0;               // layers it meets
    bool trigger = false;
    bool dynamic = false;
    bool solid = true; // a body without solid colliders touches nothing
};

// A Bullet shape and whatever it points into.
struct ShapeBuild {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleMesh> mesh;
};

// Bit-for-bit equality, so a NaN from bad content compares equal to itself (and rebuilds once).
inline bool sameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
inline bool sameBits(Vec3 a, Vec3 b) { return sameBits(a.x, b.x) && sameBits(a.y, b.y) && sameBits(a.z, b.z); }

// What decides a collider's shape: a change means a rebuild.
struct ColliderSig {
    Collider::Shape::Kind kind{};
    Vec3 size{0};
    float radius = 0, height = 0;
    int32_t axis = 0;
    uint64_t meshRevision = 0;
    bool trigger = false;
    int32_t layer = 0;
    Vec3 center{0};
    Vec3 scale{0};
    bool operator==(const ColliderSig& o) const {
        return kind == o.kind && sameBits(size, o.size) && sameBits(radius, o.radius) && sameBits(height, o.height) &&
               axis == o.axis && meshRevision == o.meshRevision && trigger == o.trigger && layer == o.layer &&
               sameBits(center, o.center) && sameBits(scale, o.scale);
    }
};

struct ColliderRec {
    Collider* c = nullptr;
    Handle handle;
    uint64_t serial = 0;
    GameObject* obj = nullptr;
    BodyRec* body = nullptr; // the body it belongs to, or null (static)
    ColliderSig sig;
    bool built = false;
    uint64_t lastVersion = 0;    // its object's transformVersion at the last sync
    uint64_t lastRelVersion = 0; // with a body: versions between it and its body's object
    Vec3 scale{1};
    Vec3 bodyScale{0}; // its body's scale when `scale` was taken
    int32_t layer = 0; // checked copy of c->layer
    // Own Bullet object (triggers, static meshes); a solid collider of a body has none, nor has a
    // static collider in a batch. A trigger's is a plain collision object (Bullet works out a
    // kinematic rigid body's velocity every step, which a trigger never needs); a solid one's is a
    // static rigid body (what a wheel ray hits must be one).
    std::unique_ptr<btCollisionObject> object;
    ShapeBuild shape;
    ObjectTag tag;
    StaticBatch* batch = nullptr; // the batch it is (or is about to be) a child of
    // Batched colliders are quiet: not looked at every step. Their objects are watched
    // (GameObject::watchPose): a move sets poseChanged; a setter or a body coming above them queues
    // them for the next step. The others are polled: looked at every step.
    bool watching = false;
    bool polled = false; // on Impl::polled
    bool queued = false; // on Impl::quietQueue
    bool poseChanged = false;
    bool refind = false; // a body came or went above it: find its body again
    // A static collider that scripts move is an object of its own from then on (moving it is then a
    // pose update, not a rebuild of its batch).
    bool movesAlone = false;
    bool warnedPose = false, warnedShape = false;
    // Static, solid, convex and not moved by scripts: a child of its cell's batch.
    bool batched() const {
        return body == nullptr && !sig.trigger && sig.kind != Collider::Shape::Kind::Mesh && !movesAlone;
    }
    bool ownObject() const { return (body == nullptr || sig.trigger) && !batched(); }
};

// Static solid colliders go to Bullet as one compound per cell of a grid on the ground plane and per
// layer: a few hundred objects for a city of thousands of boxes, which is what Bullet's per-step
// work over every object and its broadphase tree cost. Each collider stays a child of its own (its
// own contact manifolds, its child index naming it), so contacts and queries report it as before.
struct StaticBatchKey {
    int32_t layer = 0, x = 0, z = 0;
    bool operator<(const StaticBatchKey& o) const {
        return layer != o.layer ? layer < o.layer : x != o.x ? x < o.x : z < o.z;
    }
};

struct StaticBatch {
    StaticBatchKey key;
    bool allBoxes = false; // every child a box: a box trigger's overlaps with it are worked out by the bridge
    // Compound child index -> collider; null once it left. Colliders that joined since the last
    // rebuild are appended past the compound's children.
    std::vector<ColliderRec*> members;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ShapeBuild> shapes;
    std::unique_ptr<btRigidBody> object;
    ObjectTag tag;
    bool dirty = false;
};

struct BodySig {
    float mass = 0;
    bool kinematic = false, gravity = true;
    float drag = 0, angularDrag = 0;
    bool fx = false, fy = false, fz = false;
    bool operator==(const BodySig& o) const {
        return sameBits(mass, o.mass) && kinematic == o.kinematic && gravity == o.gravity && sameBits(drag, o.drag) &&
               sameBits(angularDrag, o.angularDrag) && fx == o.fx && fy == o.fy && fz == o.fz;
    }
};

struct BodyRec {
    Rigidbody* rb = nullptr;
    Handle handle;
    uint64_t serial = 0;
    GameObject* obj = nullptr;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ShapeBuild> childShapes;
    std::vector<ColliderRec*> children; // compound child index -> collider (null once removed)
    BodySig sig;
    bool dirty = true;
    bool inWorld = false;
    uint64_t version = 0;     // transformVersion at this sync
    Vec3 scale{1};            // lossyScale at this sync
    uint64_t lastVersion = 0; // after our last push or pull
    Vec3 preLinear{0}, preAngular{0}; // velocities just before the step
    ObjectTag tag;
    bool warnedMass = false, warnedPose = false;
};

// A contact pair's side, as recorded at the step (handles: they may die before the dispatch).
struct PairSide {
    uint64_t serial = 0;
    Handle collider;
    Handle object;     // the collider's own object
    Handle bodyObject; // the object of its Rigidbody when different, else empty
    Handle rigidbody;  // its Rigidbody component, or empty
};

struct ContactPair {
    PairSide a, b; // a has the lower serial
    // Collisions only: the deepest contact, with the normal pointing towards side a.
    float depth = 0;
    Vec3 point{0}, normalToA{0};
    float impulse = 0;
    Vec3 relVelAminusB{0}; // velocity of a's side minus b's at the point, before the step
    bool touching = false;
    bool sameKey(const ContactPair& o) const { return a.serial == o.a.serial && b.serial == o.b.serial; }
    bool operator<(const ContactPair& o) const {
        return a.serial < o.a.serial || (a.serial == o.a.serial && b.serial < o.b.serial);
    }
};

struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// The dispatcher, knowing its bridge: a box trigger against a batch of static boxes is not handed to
// Bullet's box-box contact generation, whose contact points a trigger never uses; the bridge tests
// the boxes for overlap itself (PhysicsTriggerBoxes.cpp) and notes the touching pairs.
struct BridgeDispatcher : btCollisionDispatcher {
    using btCollisionDispatcher::btCollisionDispatcher;
    PhysicsSystem::Impl* impl = nullptr;
};

// A trigger and a collider found touching by the bridge's own test, this step.
struct TriggerTouch {
    ColliderRec* trigger = nullptr;
    ColliderRec* other = nullptr;
};

struct PhysicsSystem::Impl {
    btDefaultCollisionConfiguration config;
    BridgeDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;

    std::vector<std::unique_ptr<ColliderRec>> colliders;
    std::vector<ColliderRec*> polled;     // synced every step
    std::vector<ColliderRec*> quietQueue; // quiet ones to sync at the next step (null once removed)
    std::vector<std::unique_ptr<BodyRec>> bodies;
    std::unordered_map<const GameObject*, BodyRec*> bodyByObject;
    std::vector<ContactPair> openTriggers;   // sorted
    std::vector<ContactPair> openCollisions; // sorted
    std::map<StaticBatchKey, std::unique_ptr<StaticBatch>> batches;
    std::vector<TriggerTouch> triggerTouches; // this step's, from the bridge's own box test
    std::vector<StaticBatch*> dirtyBatches;

    uint32_t matrix[kLayerCount]; // row i: layers that layer i meets
    Vec3 gravity{0, -9.81f, 0};
    bool matrixDirty = false;
    std::vector<Handle> topologyRoots; // objects whose body came or went: colliders below find theirs again
    bool adopted = false;
    bool unloading = false;
    float lastDt = 1.0f / 60.0f;

    Impl();
    ~Impl();

    // sync (PhysicsSystem.cpp)
    void sync(World& w);
    void syncCollider(ColliderRec& r);
    void buildOwnObject(ColliderRec& r);
    void dropOwnObject(ColliderRec& r);
    void rebuildBody(BodyRec& b);
    void pushBody(BodyRec& b);
    void pull();
    BodyRec* findBody(const GameObject* o) const;
    void refreshTag(ColliderRec& r);
    void setWatched(ColliderRec& r, bool on);
    void queueQuiet(ColliderRec& r);
    template <class Fn>
    void forCollidersOn(const GameObject& o, Fn&& fn);
    void wakeTouching(btCollisionObject* o);
    // box triggers against static batches (PhysicsTriggerBoxes.cpp)
    static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);
    void touchBatch(const btCollisionObject& trigger, ColliderRec& triggerRec, const StaticBatch& batch);
    // static batches (PhysicsStaticBatches.cpp)
    void joinBatch(ColliderRec& r);
    void leaveBatch(ColliderRec& r);
    void rebuildBatches();
    void rebuildBatch(StaticBatch& b);
    // contacts (PhysicsContacts.cpp)
    void collectAndDispatch(World& w);
    ColliderRec* colliderFor(const ObjectTag& t, int index) const;
    PairSide sideOf(const ColliderRec& r) const;
    void deliverTriggerExit(World& w, const ContactPair& p, bool toA, bool toB);
    void exitsForDestroyed(World& w, uint64_t serial, Collider& dying);
    void exitsForSceneUnload(World& w);
    // shapes (PhysicsShapes.cpp)
    ShapeBuild makeShape(const Collider::Shape& s, Vec3 scale, const Collider& c, bool& warned) const;
    // queries (PhysicsQueries.cpp)
    struct RayHit {
        float fraction = 1;
        Vec3 normal{0};
        ColliderRec* collider = nullptr;
        const btCollisionObject* object = nullptr;
    };
    // Hits along from->to, nearest first; only the nearest unless `all`. One hit per collider.
    std::vector<RayHit> rayHits(Vec3 from, Vec3 to, uint32_t mask, bool triggers, const btCollisionObject* ignore,
                                bool all) const;
    bool queryable(const ColliderRec& r, uint32_t mask, bool triggers) const;
};

// Marks the Bullet objects we made (user index), so objects of others are never read as ours.
inline constexpr int kOurObject = 0x51C0;
ObjectTag* tagOf(const btCollisionObject* o);

} // namespace siren
