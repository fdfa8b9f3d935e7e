/*
 * Turns the vehicle's trigger and collision events into passenger reactions or a failed run.
 * showPassenger and hidePassenger decide whether someone is aboard, and that flag selects the
 * outcome of a bump. Triggers and collisions each have their own lock-out flag, and a reaction
 * schedules resetState to clear both. Water goes through its own latch, so the lock-outs cannot
 * hold it back.
 */
#include "game/gameplay/Player.h"

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/platform/Platform.h"
#include "game/core/GameConstants.h"
#include "game/gameplay/GamePlayManager.h"

namespace siren {

GamePlayManager* Player::manager() {
    // The search runs only while gpm is empty and its result is kept. It can still find nothing,
    // so callers test the pointer.
    if (!gpm) gpm = Ref<GamePlayManager>(world().findObjectOfType<GamePlayManager>(true));
    return gpm.get();
}

void Player::passengerReaction() {
    Platform* p = world().platform();
    if (GameObject* a = activePassenger.get())
        if (auto* anim = a->getComponentInChildren<Animator>(true)) anim->setInteger("state", p ? p->randomInt(1, 6) : 1);
    if (vocals.size() >= 2) {
        int k = p ? p->randomInt(1, int(vocals.size())) : 1;
        if (AudioSource* s = vocals[size_t(k)].get()) s->play();
    }
    // The name is the one registered as an op in describe; keep the two in step. After 1.5 seconds
    // the animation returns to state 0 and new bumps count again.
    invoke("resetState", 1.5f);
}

void Player::water() {
    if (drowned) return;
    // Latched before failRun, so touching water by both trigger and collision fails the run once.
    // resetState leaves it set.
    drowned = true;
    twoTimeCheck = true;
    if (GamePlayManager* g = manager()) g->failRun(FailReason::Water);
}

void Player::onTriggerEnter(Collider& other) {
    GameObject& o = other.gameObject();
    if (o.compareTag(tags::kWater)) {
        water(); // water is a trigger volume in our city
        return;
    }
    bool traffic = o.compareTag(tags::kTraffic), ped = o.compareTag(tags::kPed);
    // Comes before the pedestrian check and sets the same flag, so a pedestrian zone hit with a
    // passenger aboard causes a reaction, not a failed run.
    if ((traffic || ped) && isPassengerActive && !oneTimeCheck) {
        passengerReaction();
        oneTimeCheck = true;
    }
    if (ped && !oneTimeCheck) {
        if (GamePlayManager* g = manager()) g->failRun(FailReason::Pedestrian);
        oneTimeCheck = true;
    }
}

void Player::onCollisionEnter(Collision& c) {
    GameObject* o = c.gameObject.get();
    if (!o) return;
    // Uses the second flag, so a trigger reaction just before does not block this one.
    if (o->compareTag(tags::kTraffic) && isPassengerActive && !twoTimeCheck) {
        passengerReaction();
        twoTimeCheck = true;
    }
    if (o->compareTag(tags::kWater)) water();
}

void Player::resetState() {
    if (GameObject* a = activePassenger.get())
        if (auto* anim = a->getComponentInChildren<Animator>(true)) anim->setInteger("state", 0);
    oneTimeCheck = false;
    twoTimeCheck = false;
}

void Player::showPassenger(int passengerNum) {
    // A list shorter than three entries yields null here instead of an access past its end.
    auto entry = [&](size_t k) { return k < passengers.size() ? passengers[k].get() : nullptr; };
    switch (passengerNum) {
    case 0:
        for (size_t k = 0; k < 3; ++k)
            if (GameObject* p = entry(k)) p->setActive(false);
        activePassenger = passengers.empty() ? Ref<GameObject>() : passengers[0];
        break;
    case 1:
    case 2:
    case 3:
        // Number 2 shows entry 1. A passenger already shown stays visible, so call with 0 or
        // hidePassenger first when changing passengers.
        if (GameObject* p = entry(size_t(passengerNum - 1))) {
            p->setActive(true);
            activePassenger = p->ref();
        }
        break;
    default: break;
    }
    isPassengerActive = true;
}

void Player::hidePassenger() {
    // activePassenger keeps its reference, so a resetState still pending can put the hidden
    // passenger's animator back to 0.
    if (GameObject* a = activePassenger.get()) a->setActive(false);
    isPassengerActive = false;
}

void Player::describe(Describe<Player>& d) {
    d.field("gpm", &Player::gpm)
        .field("passengers", &Player::passengers)
        .field("activePassenger", &Player::activePassenger)
        .field("isPassengerActive", &Player::isPassengerActive)
        .field("vocals", &Player::vocals)
        .field("oneTimeCheck", &Player::oneTimeCheck)
        .field("twoTimeCheck", &Player::twoTimeCheck)
        .field("drowned", &Player::drowned)
        .op("resetState", &Player::resetState)
        .op("showPassenger", &Player::showPassenger)
        .op("hidePassenger", &Player::hidePassenger);
}

} // namespace siren
