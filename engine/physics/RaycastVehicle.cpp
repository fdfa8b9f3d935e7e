// The raycast car: Bullet's raycast vehicle on the bridge's body, with wheel rays through the
// bridge's own ray query.
#include "engine/physics/RaycastVehicle.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include "engine/core/World.h"
#include "engine/physics/PhysicsImpl.h"

namespace siren {

// Wheel rays: Bullet's stock raycaster takes the nearest hit of anything, so a flat trigger on the
// road would lift the wheels off. This one passes through triggers, skips the car's own body and
// honours the layer mask. Bullet's vehicle treats whatever a ray hit as a rigid body; every object
// the bridge makes is one (static colliders too), anything else is reported as one fixed body.
// It notes what each wheel stands on: Bullet casts the rays wheel by wheel, in order.
// (Not in an anonymous namespace: RaycastVehicle::Impl, which has linkage, owns one.)
class RaycastVehicleRays final : public btVehicleRaycaster {
public:
    RaycastVehicleRays(const PhysicsSystem::Impl& physics, uint32_t mask)
        : physics_(physics), mask_(mask), fixed_(0, nullptr, nullptr) {
        fixed_.setMassProps(0, btVector3(0, 0, 0));
    }

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        Collider* ground = nullptr;
        void* hitBody = nullptr;
        auto hits = physics_.rayHits(toVec(from), toVec(to), mask_, false, ignore_, false);
        if (!hits.empty()) {
            const auto& h = hits.front();
            result.m_distFraction = h.fraction;
            result.m_hitPointInWorld = from.lerp(to, h.fraction);
            btVector3 n = toBt(h.normal);
            result.m_hitNormalInWorld = n.length2() > 0 ? n.normalized() : btVector3(0, 1, 0);
            ground = h.collider->c;
            const btRigidBody* rb = btRigidBody::upcast(h.object);
            hitBody = rb ? const_cast<btRigidBody*>(rb) : &fixed_;
        }
        if (nextWheel < grounds.size()) grounds[nextWheel] = ground;
        ++nextWheel;
        return hitBody;
    }

    void setIgnored(const btCollisionObject* o) { ignore_ = o; }
    uint32_t mask() const { return mask_; }

    std::vector<Collider*> grounds; // per wheel, from the last updateWheels
    size_t nextWheel = 0;

private:
    const PhysicsSystem::Impl& physics_;
    uint32_t mask_;
    const btCollisionObject* ignore_ = nullptr;
    btRigidBody fixed_;
};

struct RaycastVehicle::Impl final : public btActionInterface {
    btDiscreteDynamicsWorld* world = nullptr; // of the physics it is attached to
    const PhysicsSystem* physics = nullptr;
    std::function<void(float)> step;
    bool registered = false;
    std::unique_ptr<RaycastVehicleRays> rays;
    std::unique_ptr<btRaycastVehicle> car;
    btRigidBody* chassis = nullptr;
    // Which simulated object of which Rigidbody it was built on (a new one may reuse the address).
    Handle chassisOwner;
    uint64_t chassisSerial = 0;

    void updateAction(btCollisionWorld*, btScalar dt) override {
        if (step) step(static_cast<float>(dt));
    }
    void debugDraw(btIDebugDraw*) override {}
};

RaycastVehicle::RaycastVehicle() : impl_(std::make_unique<Impl>()) {}

RaycastVehicle::~RaycastVehicle() { detach(); }

bool RaycastVehicle::attach(World& world, std::function<void(float)> step, uint32_t rayMask) {
    auto* ps = world.system<PhysicsSystem>();
    if (!ps) return false;
    Impl& m = *impl_;
    if (m.registered) detach();
    if (m.physics != ps || !m.rays || m.rays->mask() != rayMask) {
        m.car.reset();
        m.chassis = nullptr;
        m.physics = ps;
        m.world = &ps->impl_->world;
        m.rays = std::make_unique<RaycastVehicleRays>(*ps->impl_, rayMask);
    }
    m.step = std::move(step);
    m.world->addAction(&m);
    m.registered = true;
    return true;
}

void RaycastVehicle::detach() {
    Impl& m = *impl_;
    if (!m.registered) return;
    m.world->removeAction(&m);
    m.registered = false;
    m.car.reset();
    m.chassis = nullptr;
}

bool RaycastVehicle::attached() const { return impl_->registered; }

bool RaycastVehicle::builtOn(const Rigidbody& body) const {
    const Impl& m = *impl_;
    return m.car && body.body_ && body.body_ == m.chassis && body.bodySerial_ == m.chassisSerial &&
           body.handle() == m.chassisOwner;
}

bool RaycastVehicle::build(Rigidbody& body, const Tuning& tuning, const std::vector<Wheel>& wheels) {
    Impl& m = *impl_;
    if (!m.rays || !body.body_) return false;
    btRaycastVehicle::btVehicleTuning t;
    t.m_suspensionStiffness = tuning.suspensionStiffness;
    t.m_suspensionCompression = tuning.suspensionCompression;
    t.m_suspensionDamping = tuning.suspensionDamping;
    t.m_maxSuspensionTravelCm = tuning.maxSuspensionTravel * 100;
    t.m_frictionSlip = tuning.frictionSlip;
    t.m_maxSuspensionForce = tuning.maxSuspensionForce;

    m.car = std::make_unique<btRaycastVehicle>(t, body.body_, m.rays.get());
    m.car->setCoordinateSystem(0, 1, 2);
    m.rays->setIgnored(body.body_);
    m.chassis = body.body_;
    m.chassisSerial = body.bodySerial_;
    m.chassisOwner = body.handle();
    for (const Wheel& w : wheels) {
        btWheelInfo& info = m.car->addWheel(toBt(w.connection), btVector3(0, -1, 0), btVector3(-1, 0, 0), w.restLength,
                                            w.radius, t, w.front);
        info.m_rollInfluence = w.rollInfluence;
    }
    m.rays->grounds.assign(wheels.size(), nullptr);
    return true;
}

int RaycastVehicle::wheelCount() const { return impl_->car ? impl_->car->getNumWheels() : 0; }

RaycastVehicle::WheelState RaycastVehicle::wheel(int i) const {
    WheelState out;
    const Impl& m = *impl_;
    if (!m.car || i < 0 || i >= m.car->getNumWheels()) return out;
    const btWheelInfo& info = m.car->getWheelInfo(i);
    out.inContact = info.m_raycastInfo.m_isInContact;
    out.suspensionLength = info.m_raycastInfo.m_suspensionLength;
    out.rotation = info.m_rotation;
    out.hardPoint = toVec(info.m_raycastInfo.m_hardPointWS);
    out.contactPoint = toVec(info.m_raycastInfo.m_contactPointWS);
    out.contactNormal = toVec(info.m_raycastInfo.m_contactNormalWS);
    out.skid = info.m_skidInfo;
    if (size_t(i) < m.rays->grounds.size()) out.ground = m.rays->grounds[size_t(i)];
    return out;
}

void RaycastVehicle::setWheelInput(int i, float steering, float engineForce, float brake, float frictionSlip) {
    Impl& m = *impl_;
    if (!m.car || i < 0 || i >= m.car->getNumWheels()) return;
    m.car->setSteeringValue(steering, i);
    m.car->getWheelInfo(i).m_frictionSlip = frictionSlip;
    m.car->applyEngineForce(engineForce, i);
    m.car->setBrake(brake, i);
}

void RaycastVehicle::updateWheels(float dt) {
    Impl& m = *impl_;
    if (!m.car) return;
    m.rays->nextWheel = 0;
    m.car->updateVehicle(dt);
}

RaycastVehicle::Chassis RaycastVehicle::chassis() const {
    Chassis out;
    const btRigidBody* b = impl_->chassis;
    if (!impl_->car || !b) return out;
    // The axes straight from Bullet's basis, so that they are the very numbers the vehicle works with.
    const btMatrix3x3& basis = b->getCenterOfMassTransform().getBasis();
    out.right = toVec(basis * btVector3(1, 0, 0));
    out.up = toVec(basis * btVector3(0, 1, 0));
    out.forward = toVec(basis * btVector3(0, 0, 1));
    out.position = toVec(b->getCenterOfMassPosition());
    out.velocity = toVec(b->getLinearVelocity());
    out.angularVelocity = toVec(b->getAngularVelocity());
    out.dynamic = !b->isStaticOrKinematicObject();
    out.awake = b->isActive();
    return out;
}

void RaycastVehicle::wake() {
    if (impl_->car && impl_->chassis) impl_->chassis->activate(true);
}

void RaycastVehicle::applyImpulse(Vec3 impulse, Vec3 relativePosition) {
    if (impl_->car && impl_->chassis) impl_->chassis->applyImpulse(toBt(impulse), toBt(relativePosition));
}

void RaycastVehicle::setAngularVelocity(Vec3 w) {
    if (impl_->car && impl_->chassis) impl_->chassis->setAngularVelocity(toBt(w));
}

} // namespace siren
