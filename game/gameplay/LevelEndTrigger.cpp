/*
 * Ends the run when the player vehicle drives into the zone. At start it finds the manager if none
 * was set, then offers its own object as the destination to the minimap and the vehicle's
 * autopilot.
 */
#include "game/gameplay/LevelEndTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/GameConstants.h"
#include "game/gameplay/GamePlayManager.h"
#include "game/gameplay/Minimap.h"
#include "game/gameplay/Timer.h"
#include "packages/vehicle/Autopilot.h"

namespace siren {

void LevelEndTrigger::describe(Describe<LevelEndTrigger>& d) {
    d.field("gpm", &LevelEndTrigger::gpm).field("reached", &LevelEndTrigger::reached);
}

void LevelEndTrigger::start() {
    if (!gpm) gpm = world().findObjectOfType<GamePlayManager>();
    if (auto* map = world().findObjectOfType<Minimap>()) map->setDestination(gameObject().position());
    GamePlayManager* g = gpm.get();
    if (GameObject* player = g ? g->player.get() : nullptr)
        if (auto* pilot = player->getComponent<Autopilot>()) pilot->target = gameObject().ref();
}

namespace {
// The tag may sit on the collider's own object or on the object of the Rigidbody it belongs to, so
// a child collider of the vehicle counts too.
bool isPlayer(Collider& c) {
    if (c.gameObject().compareTag(tags::kPlayer)) return true;
    Rigidbody* body = c.attachedRigidbody();
    return body && body->gameObject().compareTag(tags::kPlayer);
}
} // namespace

void LevelEndTrigger::onTriggerEnter(Collider& other) {
    if (reached || !isPlayer(other)) return;
    // Set before the manager is looked up: without a manager the zone is still used up.
    reached = true;
    GamePlayManager* g = gpm.get();
    if (!g) return;
    if (Timer* t = g->time.get()) t->stopTimer();
    g->LevelComplete();
}

} // namespace siren
