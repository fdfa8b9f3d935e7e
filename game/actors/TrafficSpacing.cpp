#include "game/actors/TrafficSpacing.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "game/actors/Traffic.h"
#include "game/core/GameConstants.h"
#include "packages/paths/PathMover.h"

namespace siren {

namespace {
Vec2 flat(Vec3 v) { return Vec2(v.x, v.z); }
float cross2(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
Vec2 unitOr(Vec2 v, Vec2 fallback) {
    float len = glm::length(v);
    return len > 1e-4f ? v / len : fallback;
}
// A contact hold (Traffic's own rules) for a car that has driven off or is gone (taken away by
// the spawner): when it left our zone while it was still halted, or went without leaving it, no
// restart was scheduled, and we would wait for good.
bool staleContactHold(const Traffic& t, const GameObject& me) {
    if (!t.isStopped || t.heldByGame()) return false;
    if (!t.otherObj.alive()) return true;
    const GameObject* other = t.otherObj.get();
    if (!other->compareTag(tags::kVehicle)) return false;
    const auto* ot = other->getComponent<Traffic>();
    return ot && !ot->isStopped && glm::length(flat(other->position() - me.position())) > 20.0f;
}
// We are halted by the contact rules for a car that is halted for another, and so on round to us:
// a ring (cars turning into one junction) that no restart will ever open, since a car held by the
// game behind a car halted by contact counts as queueing. True for the oldest of the ring's cars
// halted by contact, which then drives on and lets the others follow.
bool oldestOfContactRing(const Traffic& t, const GameObject& me) {
    if (!t.isStopped || t.heldByGame()) return false;
    uint64_t oldest = me.serial();
    const Traffic* at = &t;
    for (int step = 0; step < 8; ++step) {
        const GameObject* next = at->otherObj.get();
        if (!next || !next->compareTag(tags::kVehicle)) return false;
        if (next == &me) return oldest == me.serial();
        at = next->getComponent<Traffic>();
        if (!at || !at->isStopped) return false;
        if (!at->heldByGame()) oldest = std::min(oldest, next->serial());
    }
    return false;
}
float moverSpeed(const GameObject& o) {
    auto* m = o.getComponent<PathMover>();
    return m && m->moving() ? m->speed : 0.0f;
}
} // namespace

void TrafficSpacing::start() {
    traffic_ = Ref<Traffic>(gameObject().getComponent<Traffic>());
    mover_ = Ref<PathMover>(gameObject().getComponent<PathMover>());
}

GameObject* TrafficSpacing::blocker() const { return holding_.get(); }

GameObject* TrafficSpacing::findBlocker(bool holding) const {
    const GameObject& me = gameObject();
    Vec2 pos = flat(me.position());
    Vec2 fwd = unitOr(flat(me.forward()), Vec2(0, 1));
    Vec2 right(fwd.y, -fwd.x);
    float mySpeed = moverSpeed(me);
    // Letting go needs a little more room than stopping, or a car would stutter at the limit.
    float reach = gap + (holding ? 1.5f : 0.0f);
    GameObject* best = nullptr;
    float bestAlong = 1e9f;
    for (GameObject* o : world().findAllWithTag(tags::kVehicle)) {
        if (o == &me || o->destroyPending()) continue;
        Vec2 rel = flat(o->position()) - pos;
        float along = glm::dot(rel, fwd);
        if (along <= 0.5f || along > reach + crossingLook) continue;
        if (!o->getComponent<Traffic>()) continue; // asked only of the few cars close ahead
        float side = glm::dot(rel, right);
        if (along < reach && std::abs(side) < laneHalfWidth) {
            if (along < bestAlong) best = o, bestAlong = along;
            continue;
        }
        // Crossing courses: who reaches the point where they meet first?
        Vec2 ofwd = unitOr(flat(o->forward()), fwd);
        float denom = cross2(fwd, ofwd);
        if (std::abs(denom) < 0.5f) continue; // near parallel: the lane test covers it
        float s = cross2(rel, ofwd) / denom;  // our distance to the crossing point
        float u = cross2(rel, fwd) / denom;   // theirs
        if (s < 3.0f || s > crossingLook) continue; // already in it, or not near yet
        if (u < -3.5f || u > crossingLook) continue; // they are past it, or far off
        float theirSpeed = moverSpeed(*o);
        if (theirSpeed <= 0 && std::abs(u) > 3.5f) continue; // standing off our course
        float tMe = mySpeed > 0.1f ? s / mySpeed : 1e6f;
        float tThem = u <= 0 ? 0.0f : (theirSpeed > 0.1f ? u / theirSpeed : 1e6f);
        bool weWait = tThem < tMe - 0.05f || (std::abs(tThem - tMe) <= 0.05f && o->serial() < me.serial());
        if (weWait && std::abs(tThem - tMe) < 3.0f && s < bestAlong) best = o, bestAlong = s;
    }
    return best;
}

void TrafficSpacing::update() {
    Traffic* t = traffic_.get();
    if (!t || t->exploded || !mover_.get()) return;
    float dt = world().time().deltaTime;
    if (dt <= 0) return;
    // Our hold is on while the car is held by the game for the car we picked (which may be gone).
    bool ours = holds_ && t->heldByGame() && t->otherObj.get() == holding_.get();
    if (t->isStopped && !ours) {
        // Longer than the restart the contact rules schedule when the car ahead leaves moving.
        staleFor_ = staleContactHold(*t, gameObject()) ? staleFor_ + dt : 0.0f;
        if (staleFor_ > 4.0f) {
            staleFor_ = 0;
            t->resumeMove();
        }
        ringFor_ = oldestOfContactRing(*t, gameObject()) ? ringFor_ + dt : 0.0f;
        if (ringFor_ > holdLimit && t->breakCarHold()) {
            ringFor_ = 0;
            creepLeft_ = creepTime;
            return;
        }
        // Someone else holds the car (the contact rules, or pulling over): not ours to release.
        holds_ = false;
        holding_ = {};
        heldTime_ = 0;
        return;
    }
    if (creepLeft_ > 0) {
        creepLeft_ -= dt;
        return;
    }
    GameObject* b = findBlocker(ours);
    if (!b) {
        if (ours) t->release(nullptr);
        holds_ = false;
        holding_ = {};
        heldTime_ = 0;
        return;
    }
    if (!ours || b != holding_.get()) {
        t->haltFor(*b);
        holding_ = b->ref();
        holds_ = t->heldByGame();
    }
    // Waiting behind a car halted for the player is a queue, not a deadlock.
    Traffic* bt = b->getComponent<Traffic>();
    bool queue = bt && bt->isStopped && !bt->heldByGame();
    heldTime_ = queue ? 0 : heldTime_ + dt;
    if (heldTime_ > holdLimit) {
        t->release(nullptr);
        holds_ = false;
        holding_ = {};
        heldTime_ = 0;
        creepLeft_ = creepTime;
    }
}

void TrafficSpacing::describe(Describe<TrafficSpacing>& d) {
    d.field("gap", &TrafficSpacing::gap)
        .field("laneHalfWidth", &TrafficSpacing::laneHalfWidth)
        .field("crossingLook", &TrafficSpacing::crossingLook)
        .field("holdLimit", &TrafficSpacing::holdLimit)
        .field("creepTime", &TrafficSpacing::creepTime);
}

} // namespace siren
