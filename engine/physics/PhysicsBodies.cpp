// Rigidbody records: building a body's compound from its colliders, pushing scripted poses and
// forces before the step, pulling the simulated poses after it.
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsImpl.h"

namespace siren {

namespace {

// A body with no solid collider still needs an inertia: that of a solid ball of this radius.
constexpr float kBareBodyRadius = 0.5f;

// Our drag (v /= 1 + drag * dt each step) as Bullet's damping (v *= (1 - d)^dt).
float bulletDamping(float drag, float dt) {
    if (!std::isfinite(drag) || drag <= 0) return 0;
    float perStep = 1.0f / (1.0f + drag * dt);
    return std::clamp(1.0f - std::pow(perStep, 1.0f / dt), 0.0f, 1.0f);
}

bool nonZero(Vec3 v) { return v.x != 0 || v.y != 0 || v.z != 0; }

} // namespace

void PhysicsSystem::Impl::rebuildBody(BodyRec& b) {
    Rigidbody& rb = *b.rb;
    const bool kinematic = rb.isKinematic;
    b.dirty = false;

    Vec3 lin = b.body ? toVec(b.body->getLinearVelocity()) : rb.velocity_;
    Vec3 ang = b.body ? toVec(b.body->getAngularVelocity()) : rb.angularVelocity_;
    if (rb.stopRequested_ || kinematic) lin = ang = Vec3(0);
    rb.stopRequested_ = false;
    if (b.inWorld) {
        world.removeRigidBody(b.body.get());
        b.inWorld = false;
    }

    // The body's pose; children are placed relative to it.
    Vec3 bp = b.obj->position();
    Quat bq = b.obj->rotation();
    bool poseOk = finite(bp) && finite(bq);
    if (!poseOk) {
        bp = Vec3(0);
        bq = identityQuat();
    }
    Quat inv = glm::inverse(bq);

    std::vector<ColliderRec*> members;
    for (auto& r : colliders)
        if (r->body == &b && r->built && !r->sig.trigger) members.push_back(r.get());
    std::sort(members.begin(), members.end(), [](ColliderRec* x, ColliderRec* y) { return x->serial < y->serial; });

    auto compound = std::make_unique<btCompoundShape>(true, int(members.size()));
    std::vector<ShapeBuild> shapes;
    std::vector<ColliderRec*> children;
    uint32_t layers = 0, mask = 0;
    for (ColliderRec* r : members) {
        Collider::Shape s = r->c->shape();
        if (s.kind == Collider::Shape::Kind::Mesh && !kinematic) {
            if (!r->warnedShape) {
                r->warnedShape = true;
                Log::warning("MeshCollider on '" + r->obj->path() +
                             "': meshes do not move with a dynamic body; left out of its shape");
            }
            continue;
        }
        ShapeBuild sb = makeShape(s, r->scale, *r->c, r->warnedShape);
        if (!sb.shape) continue;
        Vec3 cp = r->obj->position();
        Quat cq = r->obj->rotation();
        Vec3 at = cp + cq * (r->c->center() * r->scale);
        if (!finite(at) || !finite(cq)) {
            if (!r->warnedPose)
                Log::error(r->c->type().name + " on '" + r->obj->path() +
                           "': pose or 'center' is not finite; left out of its body's shape");
            r->warnedPose = true;
            continue;
        }
        r->warnedPose = false;
        compound->addChildShape(poseOf(inv * (at - bp), glm::normalize(inv * cq)), sb.shape.get());
        shapes.push_back(std::move(sb));
        children.push_back(r);
        r->lastRelVersion = r->obj->transformVersion() - b.version;
        layers |= layerBit(r->layer);
        mask |= matrix[r->layer];
    }
    const bool solid = !children.empty();
    btCollisionShape* shape = compound.get();
    if (!solid) {
        ShapeBuild bare;
        bare.shape = std::make_unique<btSphereShape>(kBareBodyRadius);
        shape = bare.shape.get();
        shapes.push_back(std::move(bare));
    }

    float mass = rb.mass;
    if (!std::isfinite(mass) || mass <= 0) {
        if (!b.warnedMass)
            Log::error("Rigidbody on '" + b.obj->path() + "': field 'mass' is " + std::to_string(mass) +
                       " (must be > 0); using 1");
        b.warnedMass = true;
        mass = 1;
    } else {
        b.warnedMass = false;
    }
    btVector3 inertia(0, 0, 0);
    if (!kinematic) shape->calculateLocalInertia(mass, inertia);

    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo info(kinematic ? 0 : mass, nullptr, shape, inertia);
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserPointer(&b.tag);
        b.body->setUserIndex(kOurObject);
        rb.body_ = b.body.get();
        ++rb.bodySerial_;
    } else {
        b.body->setCollisionShape(shape);
        b.body->setMassProps(kinematic ? 0 : mass, inertia);
    }
    btRigidBody& body = *b.body;
    // setMassProps(0) marks the body static; a kinematic body must stay on Bullet's moving list.
    int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    if (kinematic) {
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body.forceActivationState(ACTIVE_TAG);
        body.setDeactivationTime(0);
    }
    body.setDamping(bulletDamping(rb.drag, lastDt), bulletDamping(rb.angularDrag, lastDt));
    body.setAngularFactor(btVector3(rb.freezeRotationX ? 0 : 1, rb.freezeRotationY ? 0 : 1, rb.freezeRotationZ ? 0 : 1));
    body.setFlags(rb.useGravity ? body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY : body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    if (poseOk) {
        body.setWorldTransform(poseOf(bp, bq));
        body.setInterpolationWorldTransform(body.getWorldTransform());
    }
    body.updateInertiaTensor();

    b.tag.owner = &b;
    b.tag.layers = layers;
    b.tag.mask = mask;
    b.tag.trigger = false;
    b.tag.dynamic = !kinematic;
    b.tag.solid = solid;
    // A kinematic body with nothing solid on it touches nothing and nothing moves it, so Bullet need
    // not carry it (every walker in town is one): its velocity comes from its last two poses when
    // asked (Rigidbody::velocity).
    if (solid || !kinematic) {
        world.addRigidBody(&body, int(layers), int(mask));
        b.inWorld = true;
    }
    body.setGravity(rb.useGravity && !kinematic ? toBt(gravity) : btVector3(0, 0, 0));
    body.setLinearVelocity(toBt(lin));
    body.setAngularVelocity(toBt(ang));
    body.setInterpolationLinearVelocity(toBt(lin));
    body.setInterpolationAngularVelocity(toBt(ang));
    body.clearForces();

    // The old compound goes only now: Bullet held it until setCollisionShape.
    b.compound = std::move(compound);
    b.childShapes = std::move(shapes);
    b.children = std::move(children);
    b.lastVersion = b.version;
    for (auto& r : colliders)
        if (r->body == &b && r->object) refreshTag(*r);
}

void PhysicsSystem::Impl::pushBody(BodyRec& b) {
    if (!b.body) return;
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    if (rb.isKinematic || b.version != b.lastVersion) {
        Vec3 p = b.obj->position();
        Quat q = b.obj->rotation();
        if (finite(p) && finite(q)) {
            // Out of Bullet's world: keep the last pose as Bullet would (its velocity is worked out from both).
            if (!b.inWorld) body.setInterpolationWorldTransform(body.getWorldTransform());
            body.setWorldTransform(poseOf(p, q));
            // A kinematic body gets its velocity from the move (Bullet compares with the last pose).
            if (!rb.isKinematic) {
                body.setInterpolationWorldTransform(body.getWorldTransform());
                body.activate(true); // and so Bullet refreshes its box at the start of the step
            }
            b.warnedPose = false;
        } else if (!b.warnedPose) {
            b.warnedPose = true;
            Log::error("Rigidbody on '" + b.obj->path() + "': pose is not finite; the body keeps its last pose");
        }
    }
    b.lastVersion = b.version;
    if (rb.isKinematic) {
        rb.pendingForce_ = rb.pendingTorque_ = rb.pendingImpulse_ = rb.pendingAngularImpulse_ =
            rb.pendingVelocityChange_ = Vec3(0);
        return;
    }
    bool woke = false;
    if (nonZero(rb.pendingForce_)) body.applyCentralForce(toBt(rb.pendingForce_)), woke = true;
    if (nonZero(rb.pendingTorque_)) body.applyTorque(toBt(rb.pendingTorque_)), woke = true;
    if (nonZero(rb.pendingImpulse_)) body.applyCentralImpulse(toBt(rb.pendingImpulse_)), woke = true;
    if (nonZero(rb.pendingAngularImpulse_)) body.applyTorqueImpulse(toBt(rb.pendingAngularImpulse_)), woke = true;
    if (nonZero(rb.pendingVelocityChange_))
        body.setLinearVelocity(body.getLinearVelocity() + toBt(rb.pendingVelocityChange_)), woke = true;
    rb.pendingForce_ = rb.pendingTorque_ = rb.pendingImpulse_ = rb.pendingAngularImpulse_ = rb.pendingVelocityChange_ =
        Vec3(0);
    if (woke) {
        rb.sleepRequested_ = false;
        body.activate(true);
    }
    if (rb.sleepRequested_) {
        rb.sleepRequested_ = false;
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.setActivationState(ISLAND_SLEEPING);
    }
    // Bullet's implicit gyroscopic term (a 3x3 solve per body per step) gives exactly nothing to a
    // body that does not spin and may not turn (a traffic car: rotation frozen, led along its lane).
    const bool unturning = body.getAngularFactor().isZero() && body.getAngularVelocity().isZero();
    const int flags = body.getFlags();
    body.setFlags(unturning ? flags & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY
                            : flags | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
}

void PhysicsSystem::Impl::pull() {
    for (auto& bp : bodies) {
        BodyRec& b = *bp;
        if (!b.body || !b.inWorld || b.rb->isKinematic || !b.body->isActive()) continue;
        const btTransform& t = b.body->getWorldTransform();
        Vec3 p = toVec(t.getOrigin());
        Quat q = toQuat(t.getRotation());
        if (!finite(p) || !finite(q)) {
            // Bullet blew up (absurd forces): put the body back where the object is, at rest.
            Log::error("Rigidbody on '" + b.obj->path() + "': simulation gave a non-finite pose; reset to rest");
            b.body->setLinearVelocity(btVector3(0, 0, 0));
            b.body->setAngularVelocity(btVector3(0, 0, 0));
            b.body->setWorldTransform(poseOf(b.obj->position(), b.obj->rotation()));
            continue;
        }
        b.obj->setPositionAndRotation(p, q);
        b.lastVersion = b.obj->transformVersion();
    }
}

} // namespace siren
