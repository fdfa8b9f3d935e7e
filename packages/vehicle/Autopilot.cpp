#include "packages/vehicle/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "packages/vehicle/PassingPlan.h"
#include "packages/vehicle/VehicleController.h"

namespace siren {

namespace {
constexpr float kStuckAfter = 1.5f;    // seconds pushing without moving before backing out
constexpr float kReverseFor = 1.5f;    // seconds spent backing out
constexpr float kReplanMoved = 5.0f;   // the goal moved this far (m): plan again
constexpr float kOffRoute = 15.0f;     // this far from the route (m): plan again
constexpr float kLookAround = 60.0f;   // metres round the car where other cars are looked at
constexpr float kRouteAhead = 70.0f;   // metres of route ahead the passing plan looks along
constexpr float kKeepBehind = 3.0f;    // metres between our zone's front and a car's rear
constexpr float kKeepBody = 1.0f;      // metres from our front to a car's rear while pulling out
constexpr float kZoneClear = 0.8f;     // closer to our zone's front than this: back off
constexpr float kWaitLimit = 6.0f;     // seconds waiting at a standstill behind a car before pushing on
constexpr float kPushOnFor = 4.0f;     // seconds of driving on regardless of the cars ahead
constexpr float kBackOffStall = 1.0f;  // seconds backing off without moving before giving it up

Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }
float groundDistance(Vec3 a, Vec3 b) { return glm::length(flat(a - b)); }

// The way across a route point a (from prev, on to b) that counts as having passed it: a car
// beyond the line through a square to this has. It halves the corner, so a car cutting the corner
// has passed it once level with the corner, and one still far up the road before a turn has not
// (the next leg's own way alone would count a car anywhere on the outside of the turn as past it,
// however far back). Without prev (the first point) or at a turn right back, the next leg's way.
Vec3 passLine(const Vec3* prev, Vec3 a, Vec3 b) {
    Vec3 out = flat(b - a);
    if (!prev || glm::length(out) < 1e-3f) return out;
    Vec3 in = flat(a - *prev);
    if (glm::length(in) < 1e-3f) return out;
    Vec3 half = glm::normalize(in) + glm::normalize(out);
    return glm::length(half) > 1e-3f ? half : out;
}

// Nearest point to p on segment ab (ground plane) and how far along it is (0..1).
Vec3 closestOnSegment(Vec3 p, Vec3 a, Vec3 b, float& t) {
    Vec3 ab = flat(b - a);
    float len2 = glm::dot(ab, ab);
    t = len2 > 1e-6f ? std::clamp(glm::dot(flat(p - a), ab) / len2, 0.0f, 1.0f) : 1.0f;
    return a + (b - a) * t;
}
} // namespace

void Autopilot::describe(Describe<Autopilot>& d) {
    d.field("target", &Autopilot::target)
        .field("targetPoint", &Autopilot::targetPoint)
        .field("useTargetPoint", &Autopilot::useTargetPoint)
        .field("cruiseSpeedKmh", &Autopilot::cruiseSpeedKmh)
        .field("arriveRadius", &Autopilot::arriveRadius)
        .field("cornerSpeedKmh", &Autopilot::cornerSpeedKmh)
        .field("comfortBrake", &Autopilot::comfortBrake)
        .field("arrived", &Autopilot::arrived)
        .field("engaged", &Autopilot::engaged_)
        .op("engage", &Autopilot::engage)
        .op("disengage", &Autopilot::disengage);
}

void Autopilot::engage() {
    engaged_ = true;
    passOffset_ = passTarget_ = 0;
    trafficWait_ = pushOn_ = backOffStall_ = 0;
    impatientPass_ = false;
    size_ = {};
    arrived = false;
    replan_ = true;
    stuckTime_ = reverseTime_ = 0;
}

void Autopilot::disengage() {
    if (!engaged_) return;
    engaged_ = false;
    if (auto* car = gameObject().getComponent<VehicleController>()) car->setInput(DrivingInput{});
}

void Autopilot::driveTo(GameObject* t) {
    target = t;
    useTargetPoint = false;
    engage();
}

void Autopilot::driveToPoint(Vec3 p) {
    target.reset();
    targetPoint = p;
    useTargetPoint = true;
    engage();
}

void Autopilot::onDisable() {
    if (auto* car = gameObject().getComponent<VehicleController>(); car && engaged_) car->setInput(DrivingInput{});
}

bool Autopilot::goal(Vec3& out) {
    if (GameObject* t = target.get()) {
        out = t->position();
        return true;
    }
    if (useTargetPoint) {
        out = targetPoint;
        return true;
    }
    if (auto* rs = world().system<RoadService>())
        if (GameObject* o = rs->objective(); o && o->activeInHierarchy()) {
            out = o->position();
            return true;
        }
    return false;
}

void Autopilot::plan(Vec3 from, Vec3 to) {
    route_.clear();
    const RoadRouter* r = router_ ? &router_ : nullptr;
    if (!r)
        if (auto* rs = world().system<RoadService>(); rs && rs->router()) r = &rs->router();
    if (r) route_ = (*r)(from, to);
    if (route_.empty() || groundDistance(route_.back(), to) > 1.0f) route_.push_back(to);
    routeGoal_ = to;
    next_ = 0;
    replan_ = false;
}

// Fastest speed (m/s) from which the car can still slow down for every corner ahead and stop at the end.
float Autopilot::speedPlan(Vec3 pos, float remaining, size_t next) const {
    auto* car = gameObject().getComponent<VehicleController>();
    float cruise = cruiseSpeedKmh / 3.6f;
    if (car && car->hasSpec()) cruise = std::min(cruise, car->spec().topSpeed() * 0.9f);
    float best = cruise;
    // Stop at the goal, a little short of the arrive radius so we are at rest inside it.
    float stopRoom = std::max(remaining - arriveRadius * 0.5f, 0.0f);
    best = std::min(best, std::sqrt(2 * comfortBrake * stopRoom));
    // Corners: the sharper the turn, the slower; brake for it in time.
    float along = next < route_.size() ? groundDistance(pos, route_[next]) : 0.0f;
    for (size_t j = next; j + 1 < route_.size() && along < 80.0f; ++j) {
        Vec3 in = flat(route_[j] - (j == 0 ? pos : route_[j - 1]));
        Vec3 out = flat(route_[j + 1] - route_[j]);
        if (glm::length(in) > 0.1f && glm::length(out) > 0.1f) {
            float c = std::clamp(glm::dot(glm::normalize(in), glm::normalize(out)), -1.0f, 1.0f);
            float turn = std::acos(c) / (0.5f * 3.14159265f); // 1 = right angle
            if (turn > 0.1f) {
                float vc = cruise + (cornerSpeedKmh / 3.6f - cruise) * std::min(turn, 1.5f);
                vc = std::max(vc, 3.0f);
                best = std::min(best, std::sqrt(vc * vc + 2 * comfortBrake * along));
            }
        }
        along += glm::length(out);
    }
    return best;
}

PassingPlan Autopilot::sharePlan(Vec3 pos, Vec3 onRoute, const VehicleController& car) {
    auto* roads = world().system<RoadService>();
    const TrafficQuery* traffic = roads ? roads->traffic() : nullptr;
    if (!traffic) return {};
    users_.clear();
    traffic->usersNear(pos, kLookAround, users_);
    PassingInput in;
    in.ahead.push_back(onRoute);
    float length = 0;
    for (size_t j = next_; j < route_.size() && length < kRouteAhead; ++j) {
        length += groundDistance(in.ahead.back(), route_[j]);
        in.ahead.push_back(route_[j]);
    }
    in.position = pos;
    measure(car);
    in.halfWidth = size_.halfWidth;
    in.halfLength = size_.halfLength;
    in.offset = passOffset_;
    in.target = passTarget_;
    in.impatient = pushOn_ > 0 || impatientPass_;
    in.cruise = cruiseSpeedKmh / 3.6f;
    if (car.hasSpec()) in.cruise = std::min(in.cruise, car.spec().topSpeed() * 0.9f);
    PassingRules rules;
    rules.zoneReach = size_.zoneReach + 0.5f;
    return planPassing(in, users_, roads->ground(), rules);
}

// The body's box and how far the zone in front reaches beyond it: what halts a traffic car that
// is in it. Without colliders, from the wheels.
void Autopilot::measure(const VehicleController& car) {
    if (size_.measured) return;
    size_.measured = true;
    std::vector<BoxCollider*> boxes;
    gameObject().getComponentsInChildren(boxes, false);
    bool body = false;
    for (const BoxCollider* b : boxes)
        if (!b->isTrigger() && &b->gameObject() == &gameObject()) {
            size_.halfWidth = b->size().x * 0.5f;
            size_.halfLength = b->size().z * 0.5f + std::fabs(b->center().z);
            body = true;
            break;
        }
    if (!body && car.hasSpec() && !car.spec().wheels.empty()) {
        float x = 0, z = 0;
        for (const WheelSpec& w : car.spec().wheels) x = std::max(x, std::fabs(w.position.x)), z = std::max(z, std::fabs(w.position.z));
        size_.halfWidth = x + 0.2f;
        size_.halfLength = z + 0.95f;
    }
    float reach = -1;
    for (const BoxCollider* z : boxes)
        if (z->isTrigger() && z->gameObject().parent() == &gameObject()) {
            const float front = z->gameObject().localPosition().z + z->center().z + z->size().z * 0.5f;
            reach = std::max(reach, front - size_.halfLength);
        }
    if (reach >= 0) size_.zoneReach = reach;
}

void Autopilot::update() {
    if (!engaged_) return;
    auto* car = gameObject().getComponent<VehicleController>();
    if (!car) return;
    const float dt = world().time().deltaTime;
    DrivingInput in;
    Vec3 to;
    GameObject& go = gameObject();
    Vec3 pos = go.position();
    if (!goal(to)) {
        in.handbrake = 1;
        car->setInput(in);
        return;
    }
    if (replan_ || route_.empty() || groundDistance(to, routeGoal_) > kReplanMoved) plan(pos, to);

    const float v = car->forwardSpeed();
    float direct = groundDistance(pos, to);
    if (direct < arriveRadius || (arrived && direct < arriveRadius * 2)) {
        // There: stop and hold. The brake pedal at a standstill would reverse, so the handbrake holds.
        if (v > 1.0f) in.brake = 1;
        else in.handbrake = 1;
        arrived = std::fabs(v) < 0.5f || arrived;
        car->setInput(in);
        return;
    }
    arrived = false;

    // Progress along the route: skip points we have reached or passed.
    while (next_ + 1 < route_.size()) {
        Vec3 a = route_[next_], b = route_[next_ + 1];
        bool reached = groundDistance(pos, a) < std::max(3.0f, std::fabs(v) * 0.3f);
        bool passed = glm::dot(flat(pos - a), passLine(next_ == 0 ? nullptr : &route_[next_ - 1], a, b)) > 0;
        if (!reached && !passed) break;
        ++next_;
    }
    Vec3 from = next_ == 0 ? pos : route_[next_ - 1];
    float t = 0;
    Vec3 onRoute = closestOnSegment(pos, from, route_[next_], t);
    if (groundDistance(pos, onRoute) > kOffRoute) {
        plan(pos, to);
        onRoute = pos;
    }
    float remaining = groundDistance(onRoute, route_[next_]);
    for (size_t j = next_; j + 1 < route_.size(); ++j) remaining += groundDistance(route_[j], route_[j + 1]);

    // Other cars: follow, stop behind or pass (PassingPlan.h); the pass shifts the line we steer at.
    PassingPlan passing = sharePlan(pos, onRoute, *car);
    {
        const float rate = 1.5f + 0.3f * std::fabs(v); // metres a second sideways
        const float step = rate * dt;
        passOffset_ += std::clamp(passing.offset - passOffset_, -step, step);
        passTarget_ = passing.offset;
        impatientPass_ = passing.passing && (impatientPass_ || pushOn_ > 0);
    }

    // Pure pursuit: aim at the point lookahead metres further along the route (shifted sideways
    // while passing).
    float lookahead = std::clamp(4.0f + std::fabs(v) * 0.6f, 5.0f, 22.0f);
    Vec3 aim = route_.back();
    {
        float left = lookahead;
        Vec3 p = onRoute;
        for (size_t j = next_; j < route_.size(); ++j) {
            float seg = groundDistance(p, route_[j]);
            if (seg >= left) {
                aim = p + (route_[j] - p) * (left / seg);
                Vec3 dir = flat(route_[j] - p) / seg;
                aim += Vec3(-dir.z, 0, dir.x) * passOffset_;
                break;
            }
            left -= seg;
            p = route_[j];
        }
    }
    Vec3 local = glm::inverse(go.rotation()) * flat(aim - pos);
    float alpha = std::atan2(local.x, local.z);
    float ld = std::max(glm::length(Vec3(local.x, 0, local.z)), 1.0f);
    float wheelbase = car->hasSpec() ? car->spec().wheelbase() : 2.6f;
    float wheelAngle = std::atan(wheelbase * 2 * std::sin(alpha) / ld);
    float limit = std::max(car->steerLimit(), 0.05f);
    float steer = std::fabs(alpha) > 1.4f ? (alpha > 0 ? 1.0f : -1.0f) : std::clamp(wheelAngle / limit, -1.0f, 1.0f);

    float want = speedPlan(pos, remaining, next_);
    {
        const float u = passing.aheadSpeed;
        const float bodyRoom = std::sqrt(2 * comfortBrake * std::max(passing.freeBody - kKeepBody, 0.0f));
        const float room = std::min(bodyRoom, std::sqrt(u * u + 2 * comfortBrake * std::max(passing.freeAhead - size_.zoneReach - kKeepBehind, 0.0f)));
        // Stopped with our zone on a halted car ahead: it waits for us as we wait for it. Back off
        // until the zone is off it, so that it drives on a few seconds later. Backing into
        // something (often a car halted behind us, for us) gets nowhere: give it up after a moment
        // and wait as below, pushing on in the end, rather than press against it for good (the
        // pressing slews the car round, its nose back into the zone of the car ahead).
        const bool zoneOnHalted = passing.aheadSpeed <= 0 && passing.freeAhead < size_.zoneReach + kZoneClear && room < 0.5f;
        if (!zoneOnHalted || pushOn_ > 0) backOffStall_ = 0;
        if (zoneOnHalted && std::fabs(v) < 1.0f && pushOn_ <= 0 && backOffStall_ < kBackOffStall) {
            backOffStall_ = std::fabs(v) < 0.2f ? backOffStall_ + dt : 0.0f;
            in.brake = 0.35f; // at a standstill the brake pedal reverses
            in.steer = 0;
            car->setInput(in);
            return;
        }
        // A car halted across our way for something else would hold us for good: after a while the
        // autopilot pushes on regardless, as a player would.
        const bool held = room < 0.5f && room < want && std::fabs(v) < 0.5f;
        trafficWait_ = held ? trafficWait_ + dt : 0.0f;
        if (trafficWait_ > kWaitLimit) {
            trafficWait_ = 0;
            pushOn_ = kPushOnFor;
        }
        if (pushOn_ > 0) pushOn_ -= dt;
        else want = std::min(want, room);
    }
    if (std::fabs(alpha) > 0.6f) want = std::min(want, 6.0f); // big turn ahead of the nose: crawl round

    if (reverseTime_ > 0) {
        // Backing out: the other steering lock swings the nose toward the route.
        reverseTime_ -= dt;
        in.brake = 1;
        in.steer = -steer;
        car->setInput(in);
        return;
    }
    float err = want - v;
    if (err > 0) {
        in.throttle = std::clamp(0.25f + err * 0.4f, 0.0f, 1.0f);
    } else if (err < -0.8f) {
        in.brake = std::clamp(-err * 0.35f, 0.0f, 1.0f);
        if (v < 1.5f) in.brake = 0; // would turn into reverse
    }
    in.steer = steer;

    bool pushing = in.throttle > 0.3f && std::fabs(v) < 0.5f;
    stuckTime_ = pushing ? stuckTime_ + dt : 0.0f;
    if (stuckTime_ > kStuckAfter) {
        stuckTime_ = 0;
        reverseTime_ = kReverseFor;
    }
    car->setInput(in);
}

} // namespace siren
