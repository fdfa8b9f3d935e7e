// The vehicle controller, in the file's order: the tuning figures (each with why it is what it is),
// the raycast car it drives (Impl), setup and the driver's input, joining and leaving the physics,
// one fixed step of driving (steering, pedals, brakes, anti-roll, two-wheelers held upright), the
// per-frame update (a car upside down or stuck goes back on the road), the wheels' models, the
// engine sound.
#include "packages/vehicle/VehicleController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RaycastVehicle.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "packages/vehicle/RoadService.h"

namespace siren {

namespace {

constexpr float kGravity = 9.81f;
// Below this speed (m/s) the brake pedal counts as "reverse" and throttle while rolling back as "brake".
constexpr float kDirectionChangeSpeed = 1.0f;
// Deceleration (m/s^2) of a car rolling with no pedal down: tyres and drivetrain.
constexpr float kCoastDeceleration = 0.6f;
// The engine pulls fully up to this fraction of top speed, then fades to nothing at top speed.
constexpr float kFullPullFraction = 0.5f;
// Rear tyre friction is multiplied by this while the handbrake is on at speed: the tail slides.
constexpr float kHandbrakeGrip = 0.25f;
// Below this speed (m/s) the handbrake holds the car instead of sliding it.
constexpr float kHandbrakeSlideSpeed = 3.0f;
// Share of the crawling lock the handbrake lets the wheels have at speed (to swing or catch a slide).
constexpr float kHandbrakeLock = 0.4f;
// Tilt (cos of the angle to vertical) below which the car counts as upside down or on its side.
constexpr float kUpsideDownCos = 0.2f;
// Speed (m/s) under which a car that is asked to move counts as stuck.
constexpr float kStuckSpeed = 0.5f;
// Side forces act a little below the centre of mass: enough roll to feel, not to tip over.
constexpr float kRollInfluence = 0.1f;
// A tyre that gets only part of the friction it asks for slips at least this fast (m/s) per missing
// share, even from a standstill (a wheel spinning on grass).
constexpr float kSkidSlipFloor = 4.0f;
// Seconds over which a tyre's slip is averaged.
constexpr float kSlipAveraging = 0.1f;
// The gearbox: each forward gear's top as a share of the top speed; shifts up near the top of a gear,
// down when the revs of the gear below would be this low.
constexpr float kGearTops[] = {0.18f, 0.34f, 0.52f, 0.74f, 1.0f};
constexpr int kGears = 5;
constexpr float kUpshiftRevs = 0.95f;
constexpr float kDownshiftRevs = 0.7f;
constexpr float kIdleRevs = 0.2f;
// One splash a plunge, however many water volumes the car falls through.
constexpr double kSplashGap = 1.0;
// The car is in the water once this point (metres above its origin, between the wheels) is.
constexpr float kUndersideHeight = 0.3f;

} // namespace

struct VehicleController::Impl {
    RaycastVehicle car;
    bool rebuild = true;
    struct Wheel {
        Vec3 connection{0};
        int pair = -1; // the wheel across the same axle, for the anti-roll bar
        bool steer = false, drive = false;
        bool pushed = false; // the engine or a brake acted on it in the last step
    };
    std::vector<Wheel> wheels;
    // Read by the wheel objects each frame (the vehicle itself may be rebuilt meanwhile).
    std::vector<float> spin, suspension;

    void build(Rigidbody& body, const VehicleSpec& s) {
        RaycastVehicle::Tuning tuning;
        tuning.suspensionStiffness = s.suspensionStiffness;
        // The damping is per unit mass; sqrt(stiffness) scales the fraction of critical damping.
        float critical = std::sqrt(s.suspensionStiffness);
        tuning.suspensionCompression = s.suspensionDamping * critical;
        tuning.suspensionDamping = 1.5f * s.suspensionDamping * critical;
        tuning.maxSuspensionTravel = s.suspensionTravel;
        tuning.frictionSlip = s.grip;
        // Room for hard landings: three times the car's weight on one wheel.
        tuning.maxSuspensionForce = s.mass * kGravity * 3;

        int n = static_cast<int>(s.wheels.size());
        // Static sag: the wheel centres sit where the VehicleSpec puts them once the car has settled.
        float sag = kGravity / (static_cast<float>(n) * s.suspensionStiffness);
        sag = std::min(sag, s.suspensionTravel);
        wheels.assign(static_cast<size_t>(n), Wheel{});
        spin.assign(static_cast<size_t>(n), 0.0f);
        suspension.assign(static_cast<size_t>(n), s.suspensionRestLength - sag);
        std::vector<RaycastVehicle::Wheel> rays(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            const WheelSpec& w = s.wheels[static_cast<size_t>(i)];
            Wheel& wh = wheels[static_cast<size_t>(i)];
            wh.connection = w.position + Vec3(0, s.suspensionRestLength - sag, 0);
            wh.steer = w.steer;
            wh.drive = w.drive;
            RaycastVehicle::Wheel& ray = rays[static_cast<size_t>(i)];
            ray.connection = wh.connection;
            ray.restLength = s.suspensionRestLength;
            ray.radius = s.wheelRadius;
            ray.front = w.steer;
            ray.rollInfluence = kRollInfluence;
        }
        for (int i = 0; i < n; ++i) {
            const Vec3 a = s.wheels[static_cast<size_t>(i)].position;
            float best = 0.5f;
            for (int j = 0; j < n; ++j) {
                const Vec3 b = s.wheels[static_cast<size_t>(j)].position;
                if (j == i || a.x * b.x >= 0) continue;
                float dz = std::fabs(a.z - b.z);
                if (dz < best) {
                    best = dz;
                    wheels[static_cast<size_t>(i)].pair = j;
                }
            }
        }
        car.build(body, tuning, rays);
        rebuild = false;
    }
};

VehicleController::VehicleController() : impl_(std::make_unique<Impl>()) {}

VehicleController::~VehicleController() { detach(); }

void VehicleController::describe(Describe<VehicleController>& d) {
    d.field("vehicle", &VehicleController::vehicle)
        .field("autoReset", &VehicleController::autoReset)
        .field("resetDelay", &VehicleController::resetDelay)
        .field("steerRate", &VehicleController::steerRate)
        .field("speedKmh", &VehicleController::speedKmh_)
        .field("resets", &VehicleController::resets_)
        .field("gear", &VehicleController::gear_)
        .field("revs", &VehicleController::revs_)
        .field("braking", &VehicleController::braking_)
        .field("reversing", &VehicleController::reversing_)
        .field("slide", &VehicleController::slide_)
        .op("resetOnRoad", &VehicleController::resetOnRoad);
}

Rigidbody* VehicleController::body() const { return gameObject().getComponent<Rigidbody>(); }

void VehicleController::setSpec(const VehicleSpec& spec) {
    spec_ = spec;
    hasSpec_ = true;
    specTried_ = true;
    impl_->rebuild = true;
    if (Rigidbody* rb = body()) rb->setMass(spec_.mass);
    findWheelObjects();
}

void VehicleController::setInput(const DrivingInput& in) {
    const char* bad = nullptr;
    auto take = [&bad](float v, float lo, float hi, float& out, const char* name) {
        if (!std::isfinite(v)) {
            if (!bad) bad = name;
            return;
        }
        out = std::clamp(v, lo, hi);
    };
    take(in.throttle, 0, 1, input_.throttle, "throttle");
    take(in.brake, 0, 1, input_.brake, "brake");
    take(in.steer, -1, 1, input_.steer, "steer");
    take(in.handbrake, 0, 1, input_.handbrake, "handbrake");
    if (bad && !badInputLogged_)
        Log::warning("VehicleController on '" + gameObject().path() + "': " + bad +
                     " input is not a finite number; ignored");
    badInputLogged_ = bad != nullptr;
}

float VehicleController::steerLimit() const {
    float lock = spec_.steerLock(std::fabs(forwardSpeed_));
    if (input_.handbrake > 0.5f) lock = std::max(lock, glm::radians(spec_.maxSteerDegrees) * kHandbrakeLock);
    return lock;
}

void VehicleController::awake() {}

void VehicleController::start() {
    if (!specTried_) {
        specTried_ = true;
        if (vehicle.empty()) {
            Log::error("VehicleController on '" + gameObject().path() + "': field 'vehicle' is empty; the car stays put");
        } else {
            std::string err;
            VehicleSpec s;
            if (loadVehicleSpec(world().assetRoot(), vehicle, s, err)) {
                spec_ = std::move(s);
                hasSpec_ = true;
                impl_->rebuild = true;
            } else {
                Log::error("VehicleController on '" + gameObject().path() + "': " + err);
            }
        }
    }
    // The VehicleSpec is the one place the mass is tuned.
    if (Rigidbody* rb = body(); rb && hasSpec_) rb->setMass(spec_.mass);
    findWheelObjects();
}

void VehicleController::onEnable() { attach(); }
void VehicleController::onDisable() { detach(); }
void VehicleController::onDestroy() { detach(); }

void VehicleController::attach() {
    if (impl_->car.attached()) return;
    uint32_t mask = kAllLayers & ~layerBit(PhysicsLayer::IgnoreRaycast) & ~layerBit(PhysicsLayer::Trigger) &
                    ~layerBit(PhysicsLayer::Pedestrian);
    if (!impl_->car.attach(world(), [this](float dt) { stepVehicle(dt); }, mask)) return;
    impl_->rebuild = true;
}

void VehicleController::detach() {
    if (impl_) impl_->car.detach();
}

void VehicleController::stepVehicle(float dt) {
    if (!hasSpec_ || dt <= 0) return;
    Rigidbody* rb = body();
    if (!rb || !rb->isActiveAndEnabled() || !rb->simulated()) return;
    RaycastVehicle& car = impl_->car;
    // The bridge replaces the simulated body when the Rigidbody is enabled again.
    if (impl_->rebuild || !car.builtOn(*rb)) impl_->build(*rb, spec_);
    const int n = car.wheelCount();
    if (contacts_.size() != static_cast<size_t>(n)) contacts_.assign(static_cast<size_t>(n), WheelContact{});

    const RaycastVehicle::Chassis chassis = car.chassis();
    const Vec3 forward = chassis.forward;
    const Vec3 up = chassis.up;
    const Vec3 vel = chassis.velocity;
    forwardSpeed_ = glm::dot(vel, forward);
    speedKmh_ = glm::length(vel) * 3.6f;

    if (!chassis.dynamic) {
        wheelsOnGround_ = 0;
        braking_ = reversing_ = false;
        for (WheelContact& c : contacts_) c = WheelContact{};
        slide_ = 0;
        return;
    }

    // A parked car may have gone to sleep; any pedal or steering wakes it.
    if (!chassis.awake && (input_.throttle > 0 || input_.brake > 0 || input_.steer != 0 || input_.handbrake > 0))
        car.wake();

    // Steering: the lock shrinks with speed; the wheels turn at a finite rate.
    float target = input_.steer * steerLimit();
    steerAngle_ = moveTowards(steerAngle_, target, steerRate * dt);

    int grounded = 0, driven = 0;
    for (int i = 0; i < n; ++i) {
        if (car.wheel(i).inContact) ++grounded;
        if (impl_->wheels[static_cast<size_t>(i)].drive) ++driven;
    }
    wheelsOnGround_ = grounded;

    // Pedals -> engine force (N, whole car) and braking deceleration (m/s^2).
    float engine = 0, braking = 0;
    const float v = forwardSpeed_;
    braking_ = reversing_ = false;
    if (input_.brake > 0.01f && v > kDirectionChangeSpeed) {
        braking = input_.brake * spec_.brakeDeceleration;
        braking_ = true;
    } else if (input_.throttle > 0.01f && v < -kDirectionChangeSpeed) {
        braking = input_.throttle * spec_.brakeDeceleration;
        braking_ = true;
    } else if (input_.throttle > 0.01f && input_.throttle >= input_.brake) {
        float frac = std::max(v, 0.0f) / spec_.topSpeed();
        float pull = frac <= kFullPullFraction ? 1.0f : std::clamp((1 - frac) / (1 - kFullPullFraction), 0.0f, 1.0f);
        engine = input_.throttle * spec_.engineForce * pull;
    } else if (input_.brake > 0.01f) {
        float frac = std::max(-v, 0.0f) / spec_.reverseSpeed();
        float pull = std::clamp(1 - frac, 0.0f, 1.0f);
        engine = -input_.brake * spec_.engineForce * 0.6f * pull;
        reversing_ = true;
    } else {
        braking = kCoastDeceleration;
    }
    const bool handbrake = input_.handbrake > 0.5f;
    const bool handbrakeSlides = handbrake && std::fabs(v) > kHandbrakeSlideSpeed;

    // The ground each wheel stood on at the last step.
    const GroundQuery* groundQuery = nullptr;
    if (auto* roads = world().system<RoadService>()) groundQuery = roads->ground();
    for (int i = 0; i < n; ++i) {
        WheelContact& c = contacts_[static_cast<size_t>(i)];
        c.ground = groundQuery && c.grounded ? groundQuery->feelAt(c.point) : GroundFeel{};
    }

    // The brake is the most impulse a wheel's rolling friction may take in one step.
    const float perWheelBrake = grounded > 0 ? braking * spec_.mass * dt / static_cast<float>(grounded) : 0.0f;
    const float handbrakeImpulse = spec_.brakeDeceleration * spec_.mass * dt / static_cast<float>(std::max(grounded, 1));
    for (int i = 0; i < n; ++i) {
        Impl::Wheel& w = impl_->wheels[static_cast<size_t>(i)];
        float force = w.drive && driven > 0 ? engine / static_cast<float>(driven) : 0.0f;
        float brake = perWheelBrake;
        float grip = spec_.grip * contacts_[static_cast<size_t>(i)].ground.grip;
        if (handbrake && !w.steer) {
            force = 0;
            brake = handbrakeImpulse;
            if (handbrakeSlides) grip *= kHandbrakeGrip;
        }
        car.setWheelInput(i, w.steer ? steerAngle_ : 0.0f, force, force != 0 ? 0.0f : brake, grip);
        impl_->wheels[static_cast<size_t>(i)].pushed = force != 0 || braking_ || (handbrake && !w.steer);
    }

    car.updateWheels(dt);

    // Rolling drag of soft ground, at each wheel on it: never more than it takes to stop the car.
    const float planarSpeed = glm::length(vel - up * glm::dot(vel, up));
    if (planarSpeed > 0.05f) {
        const Vec3 along = (vel - up * glm::dot(vel, up)) / planarSpeed;
        for (int i = 0; i < n; ++i) {
            const WheelContact& c = contacts_[static_cast<size_t>(i)];
            if (c.ground.rollingDrag <= 0 || !car.wheel(i).inContact) continue;
            float dv = std::min(c.ground.rollingDrag * dt, planarSpeed) / static_cast<float>(n);
            car.applyImpulse(-along * (dv * spec_.mass), car.wheel(i).contactPoint - chassis.position);
        }
    }

    // Anti-roll bars: the more compressed side of an axle pulls the other side down with it.
    if (spec_.antiRoll > 0) {
        for (int i = 0; i < n; ++i) {
            const Impl::Wheel& w = impl_->wheels[static_cast<size_t>(i)];
            if (w.pair < 0) continue;
            const RaycastVehicle::WheelState a = car.wheel(i);
            const RaycastVehicle::WheelState c = car.wheel(w.pair);
            if (!a.inContact) continue;
            float compA = spec_.suspensionRestLength - a.suspensionLength;
            float compC = c.inContact ? spec_.suspensionRestLength - c.suspensionLength : 0.0f;
            float f = spec_.antiRoll * (compA - compC); // > 0: this side is lower, push it up
            car.applyImpulse(up * (f * 0.5f * dt), a.hardPoint - chassis.position);
        }
    }

    // Two-wheelers: hold the body upright with a damped spring about the forward axis.
    if (spec_.selfRighting > 0) {
        Vec3 right = chassis.right;
        float roll = std::asin(std::clamp(right.y, -1.0f, 1.0f));
        Vec3 w = car.chassis().angularVelocity;
        float rollRate = glm::dot(w, forward);
        float k = spec_.selfRighting;
        // A lean one way is pushed back the other (a roll about +forward raises the right side).
        float accel = -k * roll - 2 * std::sqrt(k) * rollRate;
        car.setAngularVelocity(w + forward * (accel * dt));
    }

    for (int i = 0; i < n; ++i) {
        const RaycastVehicle::WheelState wheel = car.wheel(i);
        impl_->spin[static_cast<size_t>(i)] = wheel.rotation;
        impl_->suspension[static_cast<size_t>(i)] = wheel.suspensionLength;
    }
    measureSlip(dt);
}

// How fast each tyre slides over the ground after this step's friction: sideways at its contact
// point, plus what it asked for and did not get (spinning or locked).
void VehicleController::measureSlip(float dt) {
    const RaycastVehicle& car = impl_->car;
    const RaycastVehicle::Chassis ch = car.chassis();
    const int n = car.wheelCount();
    float worst = 0;
    for (int i = 0; i < n; ++i) {
        const RaycastVehicle::WheelState w = car.wheel(i);
        WheelContact& c = contacts_[static_cast<size_t>(i)];
        c.grounded = w.inContact;
        if (!w.inContact) {
            c.slip = 0;
            c.sliding = false;
            continue;
        }
        c.point = w.contactPoint;
        c.normal = w.contactNormal;
        const Vec3 atContact = ch.velocity + glm::cross(ch.angularVelocity, w.contactPoint - ch.position);
        const bool steered = impl_->wheels[static_cast<size_t>(i)].steer;
        const Vec3 axle = steered ? glm::angleAxis(steerAngle_, ch.up) * ch.right : ch.right;
        const float sideways = glm::dot(atContact, axle);
        const float rolling = std::max(std::fabs(glm::dot(atContact, glm::cross(ch.up, axle))), kSkidSlipFloor);
        // Bullet's skid also counts a tyre at its limit in a turn, which the sideways speed tells
        // better; only a wheel that was driven or braked spins or locks.
        const bool pushed = impl_->wheels[static_cast<size_t>(i)].pushed;
        const float missing = pushed ? std::clamp(1 - w.skid, 0.0f, 1.0f) * rolling : 0.0f;
        // Averaged over about a tenth of a second: a flick of the wheel is a chirp, not a slide.
        const float now = std::sqrt(sideways * sideways + missing * missing);
        c.slip += (now - c.slip) * (1 - std::exp(-dt / kSlipAveraging));
        c.sliding = c.slip > kSlidingSlip;
        worst = std::max(worst, c.slip);
    }
    // From a light squeal as a tyre scrubs (understeer on grass) to a full slide a few m/s later.
    slide_ = std::clamp((worst - 0.6f) / 3.0f, 0.0f, 1.0f);
}

void VehicleController::addEvent(VehicleEvent e) {
    e.serial = ++eventSerial_;
    events_.push_back(e);
    while (events_.size() > kEventsKept) events_.pop_front();
}

void VehicleController::onCollisionEnter(Collision& c) {
    const float closing = std::fabs(glm::dot(c.relativeVelocity, c.normal));
    if (!std::isfinite(closing) || closing < kSmallestImpact) return;
    VehicleEvent e;
    e.kind = VehicleEvent::Kind::Impact;
    e.point = c.point;
    e.normal = c.normal;
    e.strength = closing;
    addEvent(e);
}

// A water volume touched by any of our colliders (the trigger zone ahead of the car too): the splash
// comes when the car's own underside is in it.
void VehicleController::onTriggerEnter(Collider& other) {
    if (other.layer() == PhysicsLayer::Water) nearWater_ = other.gameObject().ref();
}

void VehicleController::onTriggerExit(Collider& other) {
    if (other.layer() == PhysicsLayer::Water && nearWater_.get() == &other.gameObject()) nearWater_.reset();
}

void VehicleController::checkSplash() {
    GameObject* water = nearWater_.get();
    auto* ps = world().system<PhysicsSystem>();
    if (!water || !ps) return;
    const Vec3 underside = gameObject().position() + gameObject().up() * kUndersideHeight;
    for (Collider* c : ps->overlapSphere(underside, 0.1f, layerBit(PhysicsLayer::Water), true)) {
        if (&c->gameObject() != water) continue;
        nearWater_.reset();
        const double now = world().time().time;
        if (now - lastSplash_ < kSplashGap) return;
        lastSplash_ = now;
        VehicleEvent e;
        e.kind = VehicleEvent::Kind::Splash;
        e.point = underside;
        e.strength = speedKmh_ / 3.6f;
        addEvent(e);
        return;
    }
}

void VehicleController::updateGearbox(float dt) {
    if (!hasSpec_) return;
    const float v = std::fabs(forwardSpeed_);
    const float top = std::max(spec_.topSpeed(), 1.0f);
    if (forwardSpeed_ < -kDirectionChangeSpeed || reversing_) {
        gear_ = -1;
        revs_ = std::clamp(kIdleRevs + v / std::max(spec_.reverseSpeed(), 1.0f), kIdleRevs, 1.0f);
        return;
    }
    if (gear_ < 1) gear_ = 1;
    auto revsIn = [&](int g) { return v / (top * kGearTops[g - 1]); };
    if (gear_ < kGears && revsIn(gear_) > kUpshiftRevs) ++gear_;
    else if (gear_ > 1 && revsIn(gear_ - 1) < kDownshiftRevs) --gear_;
    float target = std::max(revsIn(gear_), kIdleRevs);
    // A car held by its wheels (or in the air) with the throttle down revs up on its own.
    if (input_.throttle > 0.01f && v < 1.0f) target = std::max(target, kIdleRevs + 0.35f * input_.throttle);
    // The revs follow quickly but not at once: a shift is heard as a drop, not a click.
    revs_ = moveTowards(revs_, std::clamp(target, 0.0f, 1.05f), 3.0f * dt);
}

void VehicleController::update() {
    updateWheelObjects();
    updateGearbox(world().time().deltaTime);
    checkSplash();
    Rigidbody* rb = body();
    if (!autoReset || !rb || rb->isKinematic || !hasSpec_) {
        upsideDownTime_ = stuckTime_ = 0;
        return;
    }
    const float dt = world().time().deltaTime;
    bool upsideDown = gameObject().up().y < kUpsideDownCos;
    upsideDownTime_ = upsideDown ? upsideDownTime_ + dt : 0.0f;
    bool wantsToMove = input_.throttle > 0.5f || input_.brake > 0.5f;
    bool stuck = wantsToMove && glm::length(rb->velocity()) < kStuckSpeed;
    stuckTime_ = stuck ? stuckTime_ + dt : 0.0f;
    if (upsideDownTime_ >= resetDelay || stuckTime_ >= resetDelay) {
        Log::debug("VehicleController on '" + gameObject().path() + "': " + (upsideDown ? "upside down" : "stuck") +
                  "; back on the road");
        resetOnRoad();
    }
}

void VehicleController::resetOnRoad() {
    GameObject& go = gameObject();
    Vec3 pos = go.position();
    // Heading on the ground; a car standing on its nose or tail has none, so use its roof's direction.
    Vec3 fwd = go.forward();
    fwd.y = 0;
    if (glm::length(fwd) < 1e-3f) {
        fwd = go.up();
        fwd.y = 0;
    }
    fwd = glm::length(fwd) < 1e-3f ? kForward : glm::normalize(fwd);
    Vec3 place = pos + Vec3(0, 1.0f, 0);
    auto* roads = world().system<RoadService>();
    if (roads && roads->query()) {
        if (auto p = roads->query()->nearestRoadPoint(pos)) {
            place = p->position + Vec3(0, 0.3f, 0);
            Vec3 h = p->heading;
            h.y = 0;
            if (glm::length(h) > 1e-3f) {
                h = glm::normalize(h);
                // Keep the car's rough direction along the road rather than turning it round.
                fwd = glm::dot(h, fwd) >= 0 ? h : -h;
            }
        }
    }
    go.setPositionAndRotation(place, lookRotation(fwd));
    if (Rigidbody* rb = body()) {
        rb->setVelocity(Vec3(0));
        rb->setAngularVelocity(Vec3(0));
    }
    steerAngle_ = 0;
    upsideDownTime_ = stuckTime_ = 0;
    ++resets_;
}

void VehicleController::findWheelObjects() {
    wheelObjects_.clear();
    if (!hasSpec_ || spec_.wheels.empty()) return;
    for (const Ref<GameObject>& ch : gameObject().children()) {
        GameObject* o = ch.get();
        if (!o) continue;
        auto* mr = o->getComponent<MeshRenderer>();
        if (!mr || mr->model != spec_.wheelModel) continue;
        int best = 0;
        float bestD = 1e30f;
        for (size_t i = 0; i < spec_.wheels.size(); ++i) {
            float d = glm::length(spec_.wheels[i].position - o->localPosition());
            if (d < bestD) bestD = d, best = static_cast<int>(i);
        }
        wheelObjects_.push_back({o->ref(), best, o->localRotation()});
    }
}

std::optional<WheelPose> VehicleController::wheelPose(size_t i) const {
    if (!hasSpec_ || i >= spec_.wheels.size()) return std::nullopt;
    WheelPose pose;
    pose.position = spec_.wheels[i].position;
    if (i < impl_->wheels.size() && i < impl_->spin.size() && i < impl_->suspension.size()) {
        const Impl::Wheel& wh = impl_->wheels[i];
        pose.position.y = wh.connection.y - impl_->suspension[i];
        const float steer = wh.steer ? steerAngle_ : 0.0f;
        pose.rotation = glm::angleAxis(steer, kUp) * glm::angleAxis(impl_->spin[i], kRight);
    }
    return pose;
}

void VehicleController::updateWheelObjects() {
    if (wheelObjects_.empty() || impl_->spin.empty()) return;
    for (const WheelObject& w : wheelObjects_) {
        GameObject* o = w.object.get();
        if (!o) continue;
        size_t i = static_cast<size_t>(w.wheel);
        if (i >= impl_->spin.size() || i >= impl_->wheels.size()) continue;
        const Impl::Wheel& wh = impl_->wheels[i];
        Vec3 p = o->localPosition();
        p.y = wh.connection.y - impl_->suspension[i];
        float steer = wh.steer ? steerAngle_ : 0.0f;
        Quat q = glm::angleAxis(steer, kUp) * glm::angleAxis(impl_->spin[i], kRight) * w.baseRotation;
        o->setLocalPosition(p);
        o->setLocalRotation(q);
    }
}

} // namespace siren
