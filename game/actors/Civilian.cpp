/*
 * Runs two behaviours from one component, chosen by the object's tag when a callback arrives. For
 * a pedestrian, the trigger pauses the path mover and sets an offset target, lateUpdate adds the
 * moving offset to the path position, and a delayed resumeMove after the exit undoes both. For a
 * passenger, the trigger sets taxiFound, update walks toward the vehicle, and the first collision
 * with it sets boarded and shows the dialog. The passenger side reaches vehicle, arrows and dialog
 * through gpm.
 */
#include "game/actors/Civilian.h"
#include "game/gameplay/Player.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/GameConstants.h"
#include "game/gameplay/DialogScript.h"
#include "game/gameplay/GamePlayManager.h"
#include "packages/paths/PathMover.h"

namespace siren {

namespace {
void setAnimBool(GameObject& o, const char* name, bool v) {
    if (auto* a = o.getComponentInChildren<Animator>(true)) a->setBool(name, v);
}
// Climbs the parents because a collision may report a child part of the vehicle while the player
// tag sits higher up.
bool isPlayer(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (p->compareTag(tags::kPlayer)) return true;
    return false;
}
} // namespace

void Civilian::start() {
    if (!gpm) gpm = Ref<GamePlayManager>(world().findObjectOfType<GamePlayManager>());
}

GameObject* Civilian::playerVehicle() const {
    GamePlayManager* g = gpm.get();
    return g ? g->player.get() : nullptr;
}

void Civilian::onTriggerEnter(Collider& other) {
    GameObject& o = other.gameObject();
    if (!o.compareTag(tags::kPlayer)) return;
    if (gameObject().compareTag(tags::kCivilian)) {
        if (auto* mover = gameObject().getComponent<PathMover>()) mover->pause();
        otherObj = o.ref();
        setAnimBool(gameObject(), "jump", true);
        cancelInvoke("resumeMove"); // walks on only after the vehicle has left again
        jumpAside(o);
    } else if (gameObject().compareTag(tags::kPassenger) && !oneTimeCheck) {
        otherObj = o.ref();
        GameObject* vehicle = playerVehicle();
        // Holds the vehicle still for the pick-up; startMove, due half a second later, lets it go
        // again.
        if (Rigidbody* rb = vehicle ? vehicle->getComponentInParent<Rigidbody>() : nullptr) rb->setKinematic(true);
        invoke("startMove", 0.5f);
        if (GamePlayManager* g = gpm.get())
            for (auto& a : g->arrow)
                if (GameObject* ao = a.get()) ao->setActive(true);
        if (GameObject* dest = passengerDest.get()) dest->setActive(true);
        // Blocks a second pick-up on re-entry, which would freeze the vehicle again; taxiFound
        // then lets update start the walk.
        oneTimeCheck = true;
        taxiFound = true;
    }
}

void Civilian::onTriggerExit(Collider& other) {
    if (!gameObject().compareTag(tags::kCivilian)) return;
    if (!other.gameObject().compareTag(tags::kPlayer)) return;
    // Restarts the wait on each exit: with exits at 0 s and 1 s, the walk resumes at 3 s, not at 2
    // s.
    cancelInvoke("resumeMove");
    invoke("resumeMove", 2.0f);
}

// Picks a sideways target for the offset and leaves the movement to lateUpdate. If no direction is
// usable, aside_ stays false and no new hop starts.
void Civilian::jumpAside(GameObject& vehicle) {
    if (aside_) return; // already out of the way
    Vec3 me = gameObject().position();
    Vec3 away = me - vehicle.position();
    away.y = 0;
    Vec3 side = gameObject().right();
    side.y = 0;
    if (glm::length(side) < 1e-3f) return;
    side = glm::normalize(side);
    // Chooses the side that leads away from the vehicle: with the vehicle to the right, away
    // points left, the dot product is negative and side flips to the left.
    if (glm::dot(side, away) < 0) side = -side;
    // A free spot: nothing solid between us and it, away from the vehicle first.
    if (auto* physics = world().system<PhysicsSystem>()) {
        for (Vec3 dir : {side, -side}) {
            // Cast from 0.8 m above the origin to 0.4 m past the landing point: with the default
            // 1.6 m hop the ray is 2 m long.
            auto hit = physics->raycast(me + Vec3(0, 0.8f, 0), dir, jumpDistance + 0.4f, ~0u, false);
            if (!hit || hit->object.get() == &gameObject()) {
                jumpTarget_ = jumpOffset_ + dir * jumpDistance;
                aside_ = true;
                return;
            }
        }
        return; // nowhere to go: stay where we are
    }
    jumpTarget_ = jumpOffset_ + side * jumpDistance;
    aside_ = true;
}

// Runs as a delayed call, so tag and vehicle are checked again: otherObj may have gone or lost its
// player tag in the meantime, and then nothing changes.
void Civilian::resumeMove() {
    if (!gameObject().compareTag(tags::kCivilian)) return;
    GameObject* o = otherObj.get();
    if (!o || !o->compareTag(tags::kPlayer)) return;
    if (auto* mover = gameObject().getComponent<PathMover>()) mover->resume();
    setAnimBool(gameObject(), "jump", false);
    aside_ = false; // back onto the path as it walks on
}

void Civilian::startMove() {
    GameObject* vehicle = playerVehicle();
    if (Rigidbody* rb = vehicle ? vehicle->getComponentInParent<Rigidbody>() : nullptr) rb->setKinematic(false);
}

void Civilian::lateUpdate() {
    // After every update, so the path mover has placed us for this frame whatever the order.
    float dt = world().time().deltaTime;
    if (dt > 0 && (aside_ || jumpOffset_ != Vec3(0))) {
        // The offset from the path: out in a quick hop, back at a walk once the way is clear.
        Vec3 target = aside_ ? jumpTarget_ : Vec3(0);
        Vec3 before = jumpOffset_;
        // At the default 1.6 m the hop takes about 0.36 s at 4.5 m/s and the return 1.6 s at 1
        // m/s.
        jumpOffset_ = moveTowards(jumpOffset_, target, (aside_ ? kJumpSpeed : kReturnSpeed) * dt);
        auto* mover = gameObject().getComponent<PathMover>();
        // With a path the position is rebuilt from the mover's distance, so offsets cannot add up
        // over frames. Without one there is no base to start from, so just this frame's change of
        // offset is added.
        if (mover && !mover->points.empty())
            gameObject().setPosition(mover->pointAt(mover->distance) + Vec3(0, mover->heightOffset, 0) + jumpOffset_);
        else
            gameObject().setPosition(gameObject().position() + (jumpOffset_ - before));
    }
}

void Civilian::update() {
    float dt = world().time().deltaTime;
    if (gameObject().compareTag(tags::kCivilian)) {
        // The renderer swings the legs from "walk": on while the path mover carries the person.
        auto* mover = gameObject().getComponent<PathMover>();
        bool walking = mover && mover->moving();
        if (walking != walkShown_) {
            setAnimBool(gameObject(), "walk", walking);
            walkShown_ = walking;
        }
        return;
    }
    if (!taxiFound || boarded || dt <= 0) return;
    GameObject* vehicle = playerVehicle();
    if (!vehicle) return;
    Vec3 me = gameObject().position();
    Vec3 v = vehicle->position() - me;
    // Measured in full 3D before the height is dropped; from 15 m on the passenger waits where it
    // stands.
    if (glm::length(v) >= 15.0f) return;
    v.y = 0;
    if (glm::length(v) < 1e-4f) return;
    // The same turn and step as at 60 frames a second, whatever the frame rate.
    float frames = dt * 60.0f;
    // Each sixtieth of a second leaves 0.9 of the remaining turn: at 60 frames a second turn is
    // 0.1, at 30 it is 1 - 0.81 = 0.19. The step below scales likewise, 0.05 m or 0.1 m, which is
    // 3 m a second.
    float turn = 1.0f - std::pow(0.9f, frames);
    gameObject().setRotation(slerpClamped(gameObject().rotation(), lookRotation(v), turn));
    gameObject().setPosition(me + gameObject().forward() * (0.05f * frames));
    setAnimBool(gameObject(), "walk", true);
}

void Civilian::onCollisionEnter(Collision& c) {
    if (!gameObject().compareTag(tags::kPassenger)) return;
    GameObject* o = c.gameObject.get();
    if (!o || !isPlayer(*o)) return;
    if (!taxiFound || boarded) return; // boards once, and only after the pick-up started
    // Set before the rest so that further contacts with the vehicle are turned away by the check
    // above.
    boarded = true;
    GameConstants::activePassenger = passengerNum;
    // The passenger now rides in the vehicle: its model shows and it reacts to bumps.
    if (GameObject* vehicle = playerVehicle())
        if (auto* riding = vehicle->getComponentInParent<Player>()) riding->showPassenger(passengerNum);
    if (GameConstants::activeMode == 1) {
        showDialog();
        world().destroy(&gameObject());
    } else {
        showFreeModeDialog();
        gameObject().setActive(false);
    }
}

// Where several flags are tested, the highest comes first because the earlier ones stay set. On
// level 4 the first call sets first and names the Hilly Flats, the second sets second and names
// the City Fork Road, and later calls name the Tennies Court. The flags are shared through
// GameConstants, so a call on levels 4 to 8 can move the sequence on, even one made just to read
// the text.
const char* Civilian::dropOffText(int level) {
    bool& first = GameConstants::firstObjectiveCleared;
    bool& second = GameConstants::secondObjectiveCleared;
    bool& third = GameConstants::thirdObjectiveCleared;
    switch (level) {
    case 1: return "Drop the Passenger at the Bus Station Within Time!";
    case 2: return "Drop the Passenger at the Plaza Within Time!";
    case 3: return "Drop the Passenger at the Departmental Store";
    case 4:
        if (second) return "Drop the Passenger at the Tennies Court!";
        if (first) { second = true; return "Drop the Passenger at the City Fork Road!"; }
        first = true;
        return "Drop the Passenger at the Hilly Flats";
    case 5:
        if (first) return "Drop the Passenger at the Hospital";
        first = true;
        return "Drop the Passenger at the President Square!";
    case 6:
        if (second) return "Drop the Passenger at the Urban Area!";
        if (first) { second = true; return "Drop the Passenger at the City Bus Station Within Time!"; }
        first = true;
        return "Drop the Passenger at the Town Bridge Within Time";
    case 7:
        if (third) return "Drop the Passenger at Town Center!";
        if (second) { third = true; return "Drop the Passenger at The Central Park Within Time!"; }
        if (first) { second = true; return "Drop the Passenger at Dual Towers Within Time!"; }
        first = true;
        return "Drop the Passenger at The Hospital Within Time";
    case 8:
        if (third) return "Drop the Passenger at Town Center!";
        if (second) { third = true; return "Drop the Passenger at The Malibu Club Within Time!"; }
        if (first) { second = true; return "Drop the Passenger at Sky Towers Within Time!"; }
        first = true;
        return "Drop the Passenger at The Station Within Time";
    default: return nullptr;
    }
}

void Civilian::showDialog() {
    const char* text = dropOffText(GameConstants::activeLevel);
    if (!text) return;
    if (GamePlayManager* g = gpm.get())
        if (DialogScript* d = g->dialogScript.get()) d->showDialogBox(text);
}

void Civilian::showFreeModeDialog() {
    if (GamePlayManager* g = gpm.get())
        if (DialogScript* d = g->dialogScript.get()) d->showDialogBox("Drop the Passenger at the Destination!");
}

// Ends the run through the manager; without one the hit has no effect.
void Civilian::civicHit() {
    if (GamePlayManager* g = gpm.get()) g->failRun(FailReason::Pedestrian);
}

void Civilian::describe(Describe<Civilian>& d) {
    d.field("gpm", &Civilian::gpm)
        .field("passengerDest", &Civilian::passengerDest)
        .field("passengerNum", &Civilian::passengerNum)
        .field("otherObj", &Civilian::otherObj)
        .field("oneTimeCheck", &Civilian::oneTimeCheck)
        .field("taxiFound", &Civilian::taxiFound)
        .field("boarded", &Civilian::boarded)
        .field("jumpDistance", &Civilian::jumpDistance)
        .op("resumeMove", &Civilian::resumeMove)
        .op("startMove", &Civilian::startMove)
        .op("showDialog", &Civilian::showDialog)
        .op("showFreeModeDialog", &Civilian::showFreeModeDialog)
        .op("civicHit", &Civilian::civicHit);
}

} // namespace siren
