/*
 * Steps a car through four states in lateUpdate, easing a sideways offset out while it should
 * yield and back once it need not. player() refreshes both the vehicle and its siren, and
 * shouldYield() reads that siren, so the lookup has to come first. The offset then drives two
 * outputs: a scaled PathMover speed and a position beside the path point. Stopping goes through
 * Traffic::haltFor and release.
 */
#include "game/actors/TrafficPullOver.h"

#include <algorithm>

#include "engine/core/World.h"
#include "game/actors/SpawnArea.h"
#include "game/actors/Traffic.h"
#include "game/core/GameConstants.h"
#include "packages/paths/PathMover.h"
#include "packages/vehicle/PoliceSiren.h"

namespace siren {

namespace {
Vec3 flatUnit(Vec3 v) {
    v.y = 0;
    float len = glm::length(v);
    return len > 1e-4f ? v / len : Vec3(0, 0, 1);
}
} // namespace

void TrafficPullOver::start() {
    traffic_ = Ref<Traffic>(gameObject().getComponent<Traffic>());
    mover_ = Ref<PathMover>(gameObject().getComponent<PathMover>());
}

GameObject* TrafficPullOver::player() {
    GameObject* p = player_.get();
    // The timer only spaces out lookups while the vehicle is active; a missing or inactive one is
    // searched for on each call.
    lookupTimer_ -= world().time().deltaTime;
    // The active vehicle changes when a level sets up: look again now and then.
    if (!p || !p->activeInHierarchy() || lookupTimer_ <= 0) {
        lookupTimer_ = 0.5f;
        p = spawn::playerVehicle(world());
        if (p != player_.get()) {
            player_ = p ? p->ref() : Ref<GameObject>{};
            siren_ = Ref<PoliceSiren>(p ? p->getComponentInChildren<PoliceSiren>() : nullptr);
        }
    }
    return p;
}

bool TrafficPullOver::shouldYield(GameObject& vehicle, bool alreadyYielding) const {
    PoliceSiren* siren = siren_.get();
    if (!siren || !siren->isSounding()) return false;
    Vec3 pf = flatUnit(vehicle.forward());
    Vec3 rel = gameObject().position() - vehicle.position();
    rel.y = 0;
    float along = glm::dot(rel, pf);
    // Once yielding, the lane, heading and range tests no longer apply, so the car's own shift
    // cannot end it. With a margin of 5, a car 3 m behind the player (along = -3) still yields.
    if (alreadyYielding) return along > -passedMargin && glm::length(rel) < farDistance;
    Vec3 pr(pf.z, 0, -pf.x);
    float side = glm::dot(rel, pr);
    bool sameWay = glm::dot(flatUnit(gameObject().forward()), pf) > 0.7f;
    // The lane widens by the current offset, so a car easing back from 2.5 m is still matched up
    // to 5 m to the side.
    return sameWay && along > 0 && along < range && std::abs(side) < laneHalfWidth + offset_;
}

void TrafficPullOver::place() {
    PathMover* m = mover_.get();
    if (!m || m->points.empty()) return;
    // Starting from the path point each time keeps the shift from adding up over frames.
    Vec3 base = m->pointAt(m->distance) + Vec3(0, m->heightOffset, 0);
    Vec3 r = gameObject().right();
    r.y = 0;
    if (glm::length(r) > 1e-4f) r = glm::normalize(r);
    gameObject().setPosition(base + r * offset_);
}

void TrafficPullOver::lateUpdate() {
    Traffic* t = traffic_.get();
    PathMover* m = mover_.get();
    float dt = world().time().deltaTime;
    if (!t || !m || t->exploded || dt <= 0) return;
    GameObject* vehicle = player();
    bool yielding = state_ == State::PullingOver || state_ == State::Waiting;
    bool want = vehicle && shouldYield(*vehicle, yielding);
    // Halted by the contact rules (the player's zone, a queue): stay where we are.
    bool heldByRules = t->isStopped && !t->heldByGame();

    switch (state_) {
    case State::Driving:
        if (!want || heldByRules) return;
        // Saved only on leaving Driving, before any scaling; a car that yields again while
        // Returning must not take its reduced speed as the base.
        baseSpeed_ = m->speed;
        state_ = State::PullingOver;
        [[fallthrough]];
    case State::PullingOver:
        if (!want) {
            state_ = State::Returning;
            break;
        }
        if (heldByRules) break;
        offset_ = std::min(offset, offset_ + easeSpeed * dt);
        if (offset_ >= offset) {
            t->haltFor(*vehicle);
            state_ = State::Waiting;
        }
        break;
    case State::Waiting:
        if (!want) {
            t->release(vehicle ? vehicle : t->otherObj.get());
            state_ = State::Returning;
        } else if (!t->isStopped) {
            t->haltFor(*vehicle); // something let it go early: it stays at the side
        }
        break;
    case State::Returning:
        if (want) {
            state_ = State::PullingOver;
            break;
        }
        if (t->isStopped) break; // eases back only while it drives
        offset_ = std::max(0.0f, offset_ - easeSpeed * dt);
        break;
    }
    // With offset 2.5, a shift of 1 gives 0.6, while a shift of 2 gives 0.2 and is raised to 0.3.
    float factor = offset > 0 ? std::max(minSpeedFactor, 1.0f - offset_ / offset) : 1.0f;
    m->speed = baseSpeed_ * factor;
    place();
    if (state_ == State::Returning && offset_ <= 0) {
        m->speed = baseSpeed_;
        state_ = State::Driving;
    }
}

void TrafficPullOver::describe(Describe<TrafficPullOver>& d) {
    d.field("range", &TrafficPullOver::range)
        .field("laneHalfWidth", &TrafficPullOver::laneHalfWidth)
        .field("offset", &TrafficPullOver::offset)
        .field("easeSpeed", &TrafficPullOver::easeSpeed)
        .field("passedMargin", &TrafficPullOver::passedMargin)
        .field("farDistance", &TrafficPullOver::farDistance)
        .field("minSpeedFactor", &TrafficPullOver::minSpeedFactor);
}

} // namespace siren
