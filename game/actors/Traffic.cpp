#include "game/actors/Traffic.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/actors/TrafficRoadUsers.h"
#include "game/core/GameConstants.h"
#include "packages/motion/ConstantMove.h"
#include "packages/motion/ConstantRotate.h"
#include "packages/paths/PathMover.h"

namespace siren {

namespace {
Traffic* trafficOf(GameObject* o) { return o ? o->getComponentInParent<Traffic>() : nullptr; }
} // namespace

bool Traffic::ownTagIsVehicle() const { return gameObject().compareTag(tags::kVehicle); }

void Traffic::setMotion(bool on) {
    std::vector<ConstantMove*> moves;
    std::vector<ConstantRotate*> turns;
    gameObject().getComponentsInChildren(moves, true);
    gameObject().getComponentsInChildren(turns, true);
    for (auto* m : moves) m->setEnabled(on);
    for (auto* r : turns) r->setEnabled(on);
}

void Traffic::setKinematic(bool on) {
    if (auto* rb = gameObject().getComponent<Rigidbody>()) rb->setKinematic(on);
}

void Traffic::start() {
    TrafficRoadUsers::connect(world()); // the autopilot drives round the traffic
    // A car that cannot drive is a content error: say which one, and leave it parked.
    auto* mover = gameObject().getComponent<PathMover>();
    if (!mover) {
        Log::error("Traffic on '" + gameObject().path() + "': the object has no PathMover; the car stays where it is");
        return;
    }
    if (mover->networkPath() < 0 && mover->points.size() == 1) {
        Log::error("Traffic on '" + gameObject().path() + "': field 'PathMover.points' needs at least two points, has 1; "
                   "the car stays where it is");
        mover->stop();
    }
}

void Traffic::halt(bool makeKinematic) {
    if (auto* mover = gameObject().getComponent<PathMover>()) mover->pause();
    isStopped = true;
    gameHold_ = false;
    setMotion(false);
    if (makeKinematic) setKinematic(true);
}

void Traffic::resume() {
    if (exploded) return;
    if (auto* mover = gameObject().getComponent<PathMover>()) mover->resume();
    isStopped = false;
    gameHold_ = false;
    setMotion(true);
}

void Traffic::spawnExplosion() {
    if (explosion.empty()) return;
    if (GameObject* fx = world().instantiate(explosion, gameObject().position(), gameObject().rotation())) {
        fx->setLifetime(Lifetime::Ambient);
        world().destroy(fx, kEffectLifetime);
    }
}

void Traffic::honk() {
    std::vector<AudioSource*> sources;
    gameObject().getComponentsInChildren(sources, false);
    for (AudioSource* a : sources)
        if (a->clip == "horn") {
            if (!a->isPlaying()) a->play();
            return;
        }
}

void Traffic::onCollisionEnter(Collision& c) {
    if (!ownTagIsVehicle() || exploded) return;
    GameObject* other = c.gameObject.get();
    if (!other) return;
    // The other side may be a child collider of the car that owns the body.
    GameObject* otherRoot = c.rigidbody ? &c.rigidbody->gameObject() : other;
    bool fromPlayer = other->compareTag(tags::kPlayer) || otherRoot->compareTag(tags::kPlayer);
    bool fromTraffic = other->compareTag(tags::kVehicle) || otherRoot->compareTag(tags::kVehicle);
    if (fromPlayer) {
        if (hitCount == kBumpsBeforeExplosion) {
            exploded = true;
            spawnExplosion();
            hitCount = 0;
            invoke("destroyCar", 1.0f);
            return;
        }
        ++hitCount;
        honk();
    }
    if (GameConstants::activeLevel == 7 && fromTraffic) {
        if (hitCount == kBumpsBeforeExplosion) {
            exploded = true;
            spawnExplosion();
            invoke("destroyCar", 1.0f);
            return;
        }
        ++hitCount;
    }
}

namespace {
// Another car's body (not its zone). A car's colliders sit on children: the car is the object that
// owns the body. Only our zone meets a solid collider in a trigger contact, so a solid `other`
// means it is in front of us; a trigger `other` is the zone of a car behind us (or beside us).
bool vehicleBody(Collider& other) {
    if (other.isTrigger()) return false;
    GameObject& o = other.gameObject();
    if (o.compareTag(tags::kVehicle)) return true;
    auto* rb = o.getComponentInParent<Rigidbody>();
    return rb && rb->gameObject().compareTag(tags::kVehicle);
}
} // namespace

void Traffic::onTriggerEnter(Collider& other) {
    if (!ownTagIsVehicle() || exploded) return;
    GameObject& o = other.gameObject();
    if (o.compareTag(tags::kPlayer)) {
        GameObject* playerRoot = o.getComponentInParent<Rigidbody>() ? &o.getComponentInParent<Rigidbody>()->gameObject() : &o;
        halt(true);
        otherObj = playerRoot->ref();
        cancelInvoke("resumeMove"); // the blocker is back
    }
    if (vehicleBody(other)) {
        Traffic* ahead = trafficOf(&o);
        if (ahead && ahead != this && ahead->isStopped && !ahead->gameObject().destroyPending()) {
            halt(false);
            otherObj = ahead->gameObject().ref();
            cancelInvoke("resumeMove");
        }
    }
}

void Traffic::onTriggerExit(Collider& other) {
    if (exploded) return;
    GameObject& o = other.gameObject();
    if (o.compareTag(tags::kPlayer)) {
        GameObject* playerRoot = o.getComponentInParent<Rigidbody>() ? &o.getComponentInParent<Rigidbody>()->gameObject() : &o;
        otherObj = playerRoot->ref();
        invoke("resumeMove", 5.0f);
    }
    if (vehicleBody(other)) {
        Traffic* ahead = trafficOf(&o);
        if (!ahead || ahead == this) return;
        if (ahead->gameObject().destroyPending()) {
            // Going for good: by the time the restart fires it is gone, and the way counts as clear.
            if (otherObj.get() == &ahead->gameObject()) invoke("resumeMove", 3.0f);
        } else if (!ahead->isStopped) {
            otherObj = ahead->gameObject().ref();
            invoke("resumeMove", 3.0f);
        }
    }
}

void Traffic::resumeMove() {
    if (!ownTagIsVehicle()) return;
    GameObject* blocker = otherObj.get();
    if (!blocker) {
        // What we waited for is gone (a car ahead blew up): the way is clear.
        resume();
    } else if (blocker->compareTag(tags::kPlayer)) {
        resume();
    } else if (blocker->compareTag(tags::kVehicle)) {
        Traffic* ahead = trafficOf(blocker);
        if (!ahead || !ahead->isStopped) resume();
    }
    setKinematic(false);
}

void Traffic::haltFor(GameObject& blocker) {
    if (exploded) return;
    if (isStopped && !gameHold_) return; // the contact rules hold it already
    halt(false);
    gameHold_ = true;
    otherObj = blocker.ref();
}

bool Traffic::release(GameObject* blocker) {
    if (exploded || !isStopped || !gameHold_) return false;
    if (blocker && otherObj.get() != blocker) return false;
    resume();
    return true;
}

bool Traffic::breakCarHold() {
    if (exploded || !isStopped || gameHold_) return false;
    const GameObject* blocker = otherObj.get();
    if (!blocker || !blocker->compareTag(tags::kVehicle)) return false;
    cancelInvoke("resumeMove");
    resume();
    return true;
}

void Traffic::explodeCar() {
    if (exploded) return;
    exploded = true;
    if (auto* mover = gameObject().getComponent<PathMover>()) mover->stop();
    isStopped = true;
    setMotion(false);
    spawnExplosion();
    invoke("destroyCar", 1.0f);
}

void Traffic::destroyCar() {
    // The burnt-out wreck stays where the car was until the city's culling takes it away.
    if (!wreck.empty())
        if (GameObject* w = world().instantiate(wreck, gameObject().position(), gameObject().rotation()))
            w->setLifetime(Lifetime::Ambient);
    world().destroy(&gameObject());
}

void Traffic::describe(Describe<Traffic>& d) {
    d.field("explosion", &Traffic::explosion)
        .field("hitCount", &Traffic::hitCount)
        .field("isStopped", &Traffic::isStopped)
        .field("otherObj", &Traffic::otherObj)
        .field("exploded", &Traffic::exploded)
        .field("wreck", &Traffic::wreck)
        .op("resumeMove", &Traffic::resumeMove)
        .op("explodeCar", &Traffic::explodeCar)
        .op("destroyCar", &Traffic::destroyCar);
}

} // namespace siren
