/*
 * Works out on each update whether the customer should cheer, and tells the Animator only when the
 * answer changes.
 */
#include "game/actors/WaitingCustomer.h"

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "game/actors/CourierHandOver.h"
#include "game/core/GameConstants.h"

namespace siren {

void WaitingCustomer::update() {
    const GameObject* player = world().findWithTag(tags::kPlayer);
    const Vec3 here = gameObject().position();
    const bool near = player && glm::length(player->position() - here) <= waveWithin;
    const bool pending = freeDestinationNear(world(), here, destinationNear);
    if (!near) {
        // Going out of range forfeits the thanks, even if the player comes straight back.
        thanks_ = 0;
    } else if (pending || pendingBefore_) {
        // Refilled on each update while pending and once more on the first update after, so the
        // countdown starts from the full time.
        thanks_ = thanksSeconds; // waiting for it, or it has just been delivered
    } else if (thanks_ > 0) {
        thanks_ -= world().time().deltaTime;
    }
    pendingBefore_ = pending;
    const bool due = near && (pending || thanks_ > 0);
    if (due == waving_) return;
    waving_ = due;
    if (auto* a = gameObject().getComponent<Animator>()) a->setBool("cheer", due);
}

} // namespace siren
