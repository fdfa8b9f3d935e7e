/*
 * Reacts to the player's vehicle according to the tag of the object it sits on. A touch either
 * acts at once or starts a fade and schedules a method that swaps in a cut scene, which in turn
 * schedules the level's completion or the next stage. These steps reach the HUD, controls, vehicle
 * and timer through the shared GamePlayManager. They are linked by op names, and several are still
 * pending when the point deactivates itself, so they must be able to run on an inactive object.
 */
#include "game/gameplay/DestinationPoint.h"

#include <charconv>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/actors/LookAtTargetController.h"
#include "game/actors/MyLookAt.h"
#include "game/core/GameConstants.h"
#include "game/gameplay/DialogScript.h"
#include "game/gameplay/GamePlayManager.h"
#include "game/gameplay/Player.h"
#include "game/gameplay/Timer.h"
#include "packages/vehicle/MotorbikeController.h"

namespace siren {

namespace {
bool isPlayerCollider(const GameObject& o) { return o.compareTag(tags::kPlayer); }
} // namespace

GamePlayManager* DestinationPoint::manager() {
    // Looked up on first need and then kept; a manager assigned in the scene takes precedence.
    if (!gpm) gpm = Ref<GamePlayManager>(world().findObjectOfType<GamePlayManager>(true));
    return gpm.get();
}

bool DestinationPoint::isDestination() const {
    const std::string& t = gameObject().tag();
    return t == tags::kEnd || t == tags::kFuel || t == tags::kNext || t == tags::kStart || t == tags::kFree;
}

void DestinationPoint::setActive(const Ref<GameObject>& o, bool on) {
    if (GameObject* g = o.get()) g->setActive(on);
}

void DestinationPoint::aimArrows() {
    GamePlayManager* g = manager();
    if (!g || !isDestination()) return;
    // The two arrow lists are matched by index and the first sets the count; the size check covers
    // a shorter second list.
    for (size_t i = 0; i < g->arrow.size(); ++i) {
        if (GameObject* a = g->arrow[i].get())
            if (auto* look = a->getComponentInChildren<LookAtTargetController>(true)) look->Target = gameObject().ref();
        if (i < g->arrow2.size())
            if (GameObject* a2 = g->arrow2[i].get())
                if (auto* marker = a2->getComponentInChildren<MyLookAt>(true)) marker->target = gameObject().ref();
    }
}

// Each activation aims the arrows: at level load in creation order, later whenever a point comes
// into play (a stage re-entered takes them again).
void DestinationPoint::onEnable() {
    if (isDestination()) aimArrows();
}

void DestinationPoint::onTriggerEnter(Collider& other) {
    if (!isPlayerCollider(other.gameObject())) return;
    GamePlayManager* g = manager();
    if (!g) return;
    const std::string& tag = gameObject().tag();
    // The tags listed here share the triggered latch, which keeps a second collider of the same
    // vehicle from starting the sequence again. A pizza point keeps its own latch in oneTimeCheck,
    // and a start point switches itself off instead.
    bool once = tag == tags::kEnd || tag == tags::kFuel || tag == tags::kNext || tag == tags::kFree;
    if (once) {
        if (triggered) return;
        triggered = true;
    }
    if (tag == tags::kEnd) {
        if (Timer* t = g->time.get()) t->stopTimer();
        g->startFadeToBlack(1.5f);
        // The swap waits 2 seconds from the start of the fade, so that it happens behind the black
        // screen.
        invoke("showPickUp", 2.0f);
    } else if (tag == tags::kFuel) {
        if (Timer* t = g->time.get()) t->stopTimer();
        g->startFadeToBlack(1.5f);
        // The vehicle stays visible in the refuel scene, so it is frozen here rather than hidden
        // later by beginCutScene.
        if (auto* rb = other.gameObject().getComponentInParent<Rigidbody>()) rb->setKinematic(true);
        invoke("showFuel", 2.0f);
    } else if (tag == tags::kFree) {
        // The next destination is requested before this point is switched off and, half a second
        // later, destroyed.
        g->showRandomDestionation();
        gameObject().setActive(false);
        invoke("removePoint", 0.5f);
    } else if (tag == tags::kPizza) {
        if (!oneTimeCheck) {
            oneTimeCheck = true;
            g->failRun(FailReason::PizzaLost);
        }
    } else if (tag == tags::kStart) {
        // The passenger is cleared in the global state and on the vehicle before the next stage's
        // object is activated, so whatever that object does on activation finds the seat already
        // empty.
        GameConstants::activePassenger = 0;
        if (GameObject* v = g->player.get())
            if (auto* riding = v->getComponent<Player>()) riding->hidePassenger(); // dropped off
        setActive(nextScene, true);
        gameObject().setActive(false);
        world().destroy(&gameObject(), 5.0f);
    } else if (tag == tags::kNext) {
        g->startFadeToBlack(1.5f);
        invoke("showPickUp2", 2.0f);
    }
}

void DestinationPoint::removePoint() { world().destroy(&gameObject()); }

void DestinationPoint::onCollisionEnter(Collision& c) {
    if (!gameObject().compareTag(tags::kTrash)) return;
    GameObject* o = c.gameObject.get();
    if (!o) return;
    // The collider hit may be a child part, so the rigidbody's object stands for the vehicle when
    // there is one; the player tag is accepted on either.
    GameObject* vehicle = c.rigidbody ? &c.rigidbody->gameObject() : o;
    if (!vehicle->compareTag(tags::kPlayer) && !o->compareTag(tags::kPlayer)) return;
    if (!vehicle->getComponentInChildren<MotorbikeController>(true)) return; // a plain obstacle for cars
    // For a trash point, nextScene holds the vehicle that was hit, since the delayed crashPlayer
    // takes no argument. Whatever the scene had assigned there is overwritten.
    nextScene = vehicle->ref();
    invoke("crashPlayer", 0.05f);
}

void DestinationPoint::crashPlayer() {
    if (GameObject* o = nextScene.get())
        if (auto* bike = o->getComponentInChildren<MotorbikeController>(true)) bike->setCrash();
}

// Derives the checkpoint number from the object's name: the digits after the first 9 characters,
// plus 1. A suffix of "0" gives checkpoint 1, the first number Car expects. On a name that doesn't
// fit, checkPointNum keeps its value.
void DestinationPoint::setCPNum() {
    const std::string& n = gameObject().name();
    if (n.size() <= 9) {
        Log::warning("checkpoint '" + n + "': the name has no number after its first 9 characters");
        return;
    }
    int v = 0;
    auto [p, ec] = std::from_chars(n.data() + 9, n.data() + n.size(), v);
    // Parsing must also reach the end of the name, so a suffix such as "4a" is refused rather than
    // read as 4.
    if (ec != std::errc() || p != n.data() + n.size()) {
        Log::warning("checkpoint '" + n + "': '" + n.substr(9) + "' is not a number");
        return;
    }
    checkPointNum = v + 1;
}

// The swap behind the black screen: the cut scene in, the HUD (and, for drop-offs and pick-ups,
// the controls and the vehicle) out.
bool DestinationPoint::beginCutScene(bool hideVehicle) {
    // Without a manager nothing is changed, and the false return stops the caller from scheduling
    // its follow-up.
    GamePlayManager* g = manager();
    if (!g) return false;
    // A box left open would stay over the cut scene.
    if (DialogScript* d = g->dialogScript.get()) d->closeBoxes();
    setActive(nextScene, true);
    setActive(g->mainCanvas, false);
    if (hideVehicle) {
        setActive(g->carControls, false);
        setActive(g->player, false);
    }
    return true;
}

void DestinationPoint::showPickUp() {
    if (!beginCutScene(true)) return;
    // Completion comes 5 seconds into the cut scene, 7 seconds after the touch.
    invoke("Complete", 5.0f);
    gameObject().setActive(false);
}

void DestinationPoint::showFuel() {
    if (!beginCutScene(false)) return;
    invoke("Complete", 2.0f);
    gameObject().setActive(false);
}

void DestinationPoint::showPickUp2() {
    if (!beginCutScene(true)) return;
    // The second fade starts 4 seconds in and the swap back follows 2 seconds later, the same gap
    // as on the way into the scene.
    invoke("startFade", 4.0f);
    invoke("showDestination", 6.0f);
    gameObject().setActive(false);
}

void DestinationPoint::startFade() {
    if (GamePlayManager* g = manager()) g->startFadeToBlack(1.5f);
}

// Undoes beginCutScene item by item, then activates the next destination, whose onEnable aims the
// arrows at it if it is a destination point. The dialog comes last, once the HUD is back.
void DestinationPoint::showDestination() {
    GamePlayManager* g = manager();
    if (!g) return;
    setActive(nextScene, false);
    setActive(g->mainCanvas, true);
    setActive(g->carControls, true);
    setActive(g->player, true);
    setActive(nextDestination, true);
    if (showDialog)
        if (DialogScript* d = g->dialogScript.get()) d->showDialogBox(dialogToShow);
}

void DestinationPoint::Complete() {
    if (completeTimeCheck) return;
    GamePlayManager* g = manager();
    if (!g) return;
    // The HUD canvas, hidden for the cut scene, is switched on again before the level is
    // completed.
    setActive(g->mainCanvas, true);
    g->LevelComplete();
    // Set only after LevelComplete has been called, so a call that found no manager doesn't use up
    // the one completion.
    completeTimeCheck = true;
}

void DestinationPoint::Fail() {
    if (GamePlayManager* g = manager()) g->GameOver();
}

void DestinationPoint::describe(Describe<DestinationPoint>& d) {
    d.field("gpm", &DestinationPoint::gpm)
        .field("nextScene", &DestinationPoint::nextScene)
        .field("nextDestination", &DestinationPoint::nextDestination)
        .field("checkPointNum", &DestinationPoint::checkPointNum)
        .field("oneTimeCheck", &DestinationPoint::oneTimeCheck)
        .field("completeTimeCheck", &DestinationPoint::completeTimeCheck)
        .field("showDialog", &DestinationPoint::showDialog)
        .field("dialogToShow", &DestinationPoint::dialogToShow)
        .field("triggered", &DestinationPoint::triggered)
        .op("setCPNum", &DestinationPoint::setCPNum)
        .op("crashPlayer", &DestinationPoint::crashPlayer)
        .op("showPickUp", &DestinationPoint::showPickUp)
        .op("showFuel", &DestinationPoint::showFuel)
        .op("showPickUp2", &DestinationPoint::showPickUp2)
        .op("startFade", &DestinationPoint::startFade)
        .op("showDestination", &DestinationPoint::showDestination)
        .op("Complete", &DestinationPoint::Complete)
        .op("Fail", &DestinationPoint::Fail)
        .op("removePoint", &DestinationPoint::removePoint);
}

} // namespace siren
