#include "game/actors/PizzaGuy.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/core/GameConstants.h"

namespace siren {

void PizzaGuy::start() { anim = Ref<Animator>(gameObject().getComponent<Animator>()); }

void PizzaGuy::onTriggerEnter(Collider& other) {
    Log::debug("triggeredBy: " + other.gameObject().name());
    if (other.gameObject().compareTag(tags::kStop))
        if (Animator* a = anim.get()) a->setBool("stop", true);
}

void PizzaGuy::onAnimatorIK() {
    Animator* a = anim.get();
    if (!a) return;
    for (IKGoal g : {IKGoal::RightHand, IKGoal::LeftHand}) {
        a->setIKPositionWeight(g, 1);
        a->setIKRotationWeight(g, 1);
    }
    if (GameObject* r = rightHandIK.get()) {
        a->setIKPosition(IKGoal::RightHand, r->position());
        a->setIKRotation(IKGoal::RightHand, r->rotation());
    }
    if (GameObject* l = leftHandIK.get()) {
        a->setIKPosition(IKGoal::LeftHand, l->position());
        a->setIKRotation(IKGoal::LeftHand, l->rotation());
    }
}

} // namespace siren
