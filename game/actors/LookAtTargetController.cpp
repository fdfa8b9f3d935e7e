/*
 * Turns the object toward Target in lateUpdate, while a repeating call to moveArrow launches
 * copies of a template. Each copy gets the Target of that moment, so a later change does not
 * redirect arrows in flight.
 */
#include "game/actors/LookAtTargetController.h"

#include <cmath>

#include "engine/core/World.h"
#include "game/actors/MovingArrow.h"

namespace siren {

// The first launch comes after 2 s, then one each second; onDisable cancels by the same name.
void LookAtTargetController::onEnable() { invokeRepeating("moveArrow", 2.0f, 1.0f); }

void LookAtTargetController::onDisable() { cancelInvoke("moveArrow"); }

void LookAtTargetController::moveArrow() {
    if (movingArrow.empty()) return;
    GameObject* sp = movingArrowSP.get();
    Vec3 pos = sp ? sp->position() : gameObject().position();
    Quat rot = sp ? sp->rotation() : gameObject().rotation();
    if (GameObject* copy = world().instantiate(movingArrow, pos, rot)) {
        copy->setLifetime(Lifetime::Ambient);
        if (auto* m = copy->getComponent<MovingArrow>()) m->target = Target;
    }
}

void LookAtTargetController::lateUpdate() {
    GameObject* t = Target.get();
    if (!t) return;
    Vec3 dir = t->position() - gameObject().position();
    if (glm::length(dir) < 1e-4f) return;
    Quat want = lookRotation(dir);
    // The share of the remaining turn made per frame is deltaTime * 6 by default: about 0.1 at 60
    // frames a second.
    if (smooth) gameObject().setRotation(slerpClamped(gameObject().rotation(), want, world().time().deltaTime * damping));
    else gameObject().setRotation(want);
}

void LookAtTargetController::describe(Describe<LookAtTargetController>& d) {
    d.field("Target", &LookAtTargetController::Target)
        .field("smooth", &LookAtTargetController::smooth)
        .field("damping", &LookAtTargetController::damping)
        .field("movingArrow", &LookAtTargetController::movingArrow)
        .field("movingArrowSP", &LookAtTargetController::movingArrowSP)
        .op("moveArrow", &LookAtTargetController::moveArrow);
}

} // namespace siren
