/*
 * Keeps the player's vehicle driving itself while switched on. set gives RoadService a callback
 * that works out the objective on demand, and engages the current vehicle's Autopilot; beginFrame
 * then engages the Autopilot of a vehicle that appears later. Both reach the vehicle through
 * manager, which caches the GamePlayManager.
 */
#include "game/automation/ScriptedAutopilot.h"

#include <limits>

#include "engine/core/GameObject.h"
#include "game/actors/Civilian.h"
#include "game/gameplay/GamePlayManager.h"
#include "game/gameplay/MinimapGuide.h"
#include "packages/vehicle/Autopilot.h"
#include "packages/vehicle/RoadService.h"

namespace siren {

namespace {

Autopilot* playerPilot(GamePlayManager* g) {
    GameObject* vehicle = g ? g->player.get() : nullptr;
    if (!vehicle || !vehicle->activeInHierarchy()) return nullptr;
    return vehicle->getComponent<Autopilot>();
}

} // namespace

GameObject* scriptObjective(const World& w) { return scriptObjective(w, w.findObjectOfType<GamePlayManager>()); }

GameObject* scriptObjective(const World& w, GamePlayManager* g) {
    GameObject* vehicle = g ? g->player.get() : nullptr;
    if (!g || !vehicle) return nullptr;
    GameObject* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    // Waiting passengers come first: with two at distances 30 and 12 the one at 12 wins, and equal
    // distances keep the first found. The destination counts only when nobody is left to board.
    for (GameObject* o : w.findAllWithTag("passenger")) {
        const Civilian* c = o->getComponent<Civilian>();
        if (!c || c->boarded) continue;
        float d = glm::length(o->position() - vehicle->position());
        if (d < bestDistance) {
            bestDistance = d;
            best = o;
        }
    }
    return best ? best : activeDestination(*g);
}

GamePlayManager* ScriptedAutopilot::manager(const World& w) {
    if (!gpm_) gpm_ = Ref<GamePlayManager>(w.findObjectOfType<GamePlayManager>());
    return gpm_.get();
}

void ScriptedAutopilot::set(World& w, bool on) {
    on_ = on;
    if (on) {
        auto* roads = w.system<RoadService>();
        if (!roads) roads = w.addSystem<RoadService>();
        const World* world = &w;
        // The manager is asked for on each call, so the objective follows a scene load. The
        // callback holds this and the world, so both must outlive its use.
        roads->setObjective([this, world] { return scriptObjective(*world, manager(*world)); });
        if (Autopilot* p = playerPilot(manager(w))) p->engage();
    } else if (Autopilot* p = playerPilot(manager(w))) {
        p->disengage();
    }
}

void ScriptedAutopilot::beginFrame(World& w) {
    if (!on_) return;
    // A new run (restart, next level) brings a new vehicle: drive it too.
    if (Autopilot* p = playerPilot(manager(w)); p && !p->engaged()) p->engage();
}

std::function<void(bool on)> scriptedAutopilotProvider(World& w) {
    // Only where there is a run to drive (or one was being driven): elsewhere the command fails.
    if (!w.system<ScriptedAutopilot>() && !w.findObjectOfType<GamePlayManager>()) return {};
    World* world = &w;
    return [world](bool on) {
        auto* s = world->system<ScriptedAutopilot>();
        if (!s) s = world->addSystem<ScriptedAutopilot>();
        s->set(*world, on);
    };
}

} // namespace siren
