/*
 * Walks a character forward until a "stop" zone or the distance limit halts him, and pins his
 * hands to their targets. The Animator's "stop" flag is the shared state: the trigger and the
 * limit set it, update() reads it through stopped(), and restart() clears it. walking_ remembers
 * whether he has set off, so the "walk" flag is written only when that changes.
 */
#include "game/actors/PizzaGuy.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/core/GameConstants.h"

namespace siren {

// Replaces whatever was set in the `anim` field with the Animator on this object.
void PizzaGuy::start() { anim = Ref<Animator>(gameObject().getComponent<Animator>()); }

bool PizzaGuy::stopped() const {
    const Animator* a = anim.get();
    return a && a->getBool("stop");
}

void PizzaGuy::restart() {
    if (Animator* a = anim.get()) {
        a->setBool("stop", false);
        a->setBool("walk", false);
    }
    // With walking_ cleared, the wait for the player applies again, and he gets the full walkLimit
    // from where he stands.
    walking_ = false;
    walked_ = 0;
}

void PizzaGuy::update() {
    Animator* a = anim.get();
    if (!a || !(walkSpeed > 0) || stopped()) {
        if (walking_ && a) a->setBool("walk", false);
        walking_ = false;
        return;
    }
    if (!walking_) {
        // Tested only before setting off: once he walks, the player may drive away without halting
        // him. With no player he waits.
        if (setOffWithin > 0) {
            const GameObject* player = world().findWithTag(tags::kPlayer);
            if (!player || glm::length(player->position() - gameObject().position()) > setOffWithin) return;
        }
        walking_ = true;
        a->setBool("walk", true);
    }
    Vec3 ahead = gameObject().forward();
    ahead.y = 0;
    // Facing almost straight up or down leaves no level direction, and normalizing it would divide
    // by nearly zero.
    if (glm::length(ahead) < 1e-3f) return;
    const float step = walkSpeed * world().time().deltaTime;
    gameObject().setPosition(gameObject().position() + glm::normalize(ahead) * step);
    walked_ += step;
    if (walked_ >= walkLimit) {
        Log::warning("PizzaGuy on '" + gameObject().path() + "': walked " + std::to_string(int(walkLimit)) +
                     " m without reaching a \"stop\" zone; standing here");
        // The next update() finds him stopped and clears "walk".
        a->setBool("stop", true);
    }
}

void PizzaGuy::onTriggerEnter(Collider& other) {
    Log::debug("triggeredBy: " + other.gameObject().name());
    if (other.gameObject().compareTag(tags::kStop))
        if (Animator* a = anim.get()) a->setBool("stop", true);
}

void PizzaGuy::onAnimatorIK() {
    Animator* a = anim.get();
    if (!a) return;
    // A hand without a target is left free (weight 0) rather than pinned to the world's origin.
    auto pin = [a](IKGoal g, GameObject* target) {
        a->setIKPositionWeight(g, target ? 1.0f : 0.0f);
        a->setIKRotationWeight(g, target ? 1.0f : 0.0f);
        if (!target) return;
        a->setIKPosition(g, target->position());
        a->setIKRotation(g, target->rotation());
    };
    pin(IKGoal::RightHand, rightHandIK.get());
    pin(IKGoal::LeftHand, leftHandIK.get());
}

} // namespace siren
