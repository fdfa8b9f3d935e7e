/*
 * Keeps the first music object as the single instance: awake() claims the place or destroys the
 * newcomer's object.
 */
#include "game/frontend/BgSoundController.h"

#include "engine/core/World.h"

namespace siren {

Ref<BgSoundController> BgSoundController::instance;

BgSoundController* BgSoundController::Instance() { return instance.get(); }

void BgSoundController::awake() {
    BgSoundController* live = instance.get();
    if (live && live != this) {
        world().destroy(&gameObject());
        return;
    }
    instance = Ref<BgSoundController>(this);
    gameObject().setKeepAcrossLoads(true);
}

void BgSoundController::onDestroy() {
    // A rejected copy is destroyed too, and must not clear the reference to the live one.
    if (instance.get() == this) instance.reset();
}

void BgSoundController::resetForNewProcess() { instance.reset(); }

} // namespace siren
