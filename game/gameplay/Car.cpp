/*
 * Turns checkpoint touches into a progress number by which cars can be ranked. A delayed init arms
 * the trigger handler, which updates the counters and the last waypoint; GetDistance folds these
 * into one value and GetCarPosition compares it between cars.
 */
#include "game/gameplay/Car.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/core/GameConstants.h"
#include "game/gameplay/DestinationPoint.h"

namespace siren {

void Car::init() {
    currentWaypoint = 0;
    currentLap = 0;
    cpt_waypoint = 0;
    GameObject* end = world().findWithTag(tags::kLastWaypoint);
    lastWaypoint = end ? end->ref() : Ref<GameObject>();
    initialised_ = true;
}

void Car::onTriggerEnter(Collider& other) {
    // After an accepted checkpoint, further ones are ignored for 2 seconds, until resetCP clears
    // the flag.
    if (!initialised_ || oneTimeCheck) return;
    GameObject& o = other.gameObject();
    if (!o.compareTag(tags::kCheckpoint)) return;
    auto* point = o.getComponent<DestinationPoint>();
    if (!point) return;
    int n = point->checkPointNum;
    currentWaypoint = n;
    // The lap test comes before the order test, so one touch serves both: with nbWaypoint 3 and
    // three passed, checkpoint 1 resets the count to 0, adds a lap, then counts as the first of
    // the new lap.
    if (n == 1 && cpt_waypoint == nbWaypoint) {
        cpt_waypoint = 0;
        ++currentLap;
    }
    if (n == cpt_waypoint + 1) {
        lastWaypoint = o.ref();
        ++cpt_waypoint;
    }
    invoke("resetCP", 2.0f);
    oneTimeCheck = true;
}

float Car::GetDistance() const {
    // Without a last waypoint (before init, or no "End" object) the distance term is 0.
    float d = 0;
    if (GameObject* w = lastWaypoint.get()) d = glm::length(gameObject().position() - w->position());
    // Lap 1, checkpoint 3 and 12 metres from the last waypoint give 12 + 300 + 10000 = 10312.
    float withWaypoints = d + float(currentWaypoint * WAYPOINT_VALUE);
    return withWaypoints + float(currentLap * LAP_VALUE);
}

int32_t Car::GetCarPosition(const std::vector<Car*>& allCars) const {
    float mine = GetDistance();
    int32_t ahead = 0;
    // Only a strictly greater value counts as ahead, so cars with equal progress share a place.
    for (const Car* c : allCars)
        if (c && c != this && c->GetDistance() > mine) ++ahead;
    return 1 + ahead;
}

void Car::describe(Describe<Car>& d) {
    d.field("currentWaypoint", &Car::currentWaypoint)
        .field("currentLap", &Car::currentLap)
        .field("lastWaypoint", &Car::lastWaypoint)
        .field("nbWaypoint", &Car::nbWaypoint)
        .field("cpt_waypoint", &Car::cpt_waypoint)
        .field("oneTimeCheck", &Car::oneTimeCheck)
        .op("init", &Car::init)
        .op("resetCP", &Car::resetCP);
}

} // namespace siren
