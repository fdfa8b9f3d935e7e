/*
 * Watches the player's position frame by frame and switches between two states held in
 * handedOver_. Before the hand-over, expecting_ remembers that a pick-up was near the door, and a
 * slow, close vehicle triggers handOver; after it, distance alone triggers backToTheDoor. start
 * must run first, since it stores the doorway and the hand targets that are restored later.
 */
#include "game/actors/CourierHandOver.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "game/actors/PizzaGuy.h"
#include "game/core/GameConstants.h"

namespace siren {

bool freeDestinationNear(const World& world, Vec3 at, float radius) {
    for (const GameObject* d : world.findAllWithTag(tags::kFree))
        if (glm::length(d->position() - at) <= radius) return true;
    return false;
}

void CourierHandOver::describe(Describe<CourierHandOver>& d) {
    d.field("pickUpNear", &CourierHandOver::pickUpNear)
        .field("reach", &CourierHandOver::reach)
        .field("slowSpeed", &CourierHandOver::slowSpeed)
        .field("waveSeconds", &CourierHandOver::waveSeconds)
        .field("resetBeyond", &CourierHandOver::resetBeyond);
}

void CourierHandOver::start() {
    guy_ = Ref<PizzaGuy>(gameObject().getComponent<PizzaGuy>());
    if (PizzaGuy* g = guy_.get()) {
        rightHand_ = g->rightHandIK;
        leftHand_ = g->leftHandIK;
    } else {
        Log::warning("CourierHandOver on '" + gameObject().path() + "': no PizzaGuy beside it; nothing to hand over");
    }
    door_ = gameObject().position();
    doorRotation_ = gameObject().rotation();
}

void CourierHandOver::update() {
    PizzaGuy* guy = guy_.get();
    const GameObject* player = world().findWithTag(tags::kPlayer);
    const float dt = world().time().deltaTime;
    if (!guy || !player || !(dt > 0)) return;
    const Vec3 at = player->position();
    // No earlier position exists on the first frame, so a huge speed keeps that frame from
    // counting as slow.
    const float speed = seenPlayer_ ? glm::length(at - lastPlayer_) / dt : 1e9f;
    lastPlayer_ = at;
    seenPlayer_ = true;
    const float away = glm::length(Vec2(at.x, at.z) - Vec2(gameObject().position().x, gameObject().position().z));
    // The timer is counted down inside the test, so cheer is cleared once, on the frame it reaches
    // zero or below.
    if (waving_ > 0 && (waving_ -= dt) <= 0)
        if (Animator* a = guy->anim.get()) a->setBool("cheer", false);
    if (!handedOver_) {
        // Latched until the hand-over, because the destination may already be gone when the
        // vehicle has stopped.
        if (!expecting_) expecting_ = freeDestinationNear(world(), door_, pickUpNear);
        if (expecting_ && guy->stopped() && away <= reach && speed <= slowSpeed) handOver(*guy);
    } else if (away > resetBeyond) {
        // The default gap between 7 m and 80 m keeps him from resetting while the vehicle is still
        // beside him.
        backToTheDoor(*guy);
    }
}

void CourierHandOver::handOver(PizzaGuy& guy) {
    handedOver_ = true;
    expecting_ = false;
    if (auto* mr = gameObject().getComponent<MeshRenderer>()) mr->setPartVisible("Box", false);
    // start kept copies of both targets, so backToTheDoor can give them back.
    guy.rightHandIK = Ref<GameObject>();
    guy.leftHandIK = Ref<GameObject>();
    if (Animator* a = guy.anim.get()) a->setBool("cheer", true);
    waving_ = waveSeconds;
}

void CourierHandOver::backToTheDoor(PizzaGuy& guy) {
    handedOver_ = false;
    waving_ = 0;
    if (auto* mr = gameObject().getComponent<MeshRenderer>()) mr->setPartVisible("Box", true);
    guy.rightHandIK = rightHand_;
    guy.leftHandIK = leftHand_;
    gameObject().setPositionAndRotation(door_, doorRotation_);
    guy.restart();
    if (Animator* a = guy.anim.get()) a->setBool("cheer", false);
}

} // namespace siren
