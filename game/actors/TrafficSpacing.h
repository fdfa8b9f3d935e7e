#pragma once
// Keeps a traffic car from driving into the car in front of it or across another car's way at a
// junction. Each frame it looks for a car close ahead on its line of travel (same lane, or about to
// cross the crossing point first) and holds the car through Traffic::haltFor until the way is clear.
// At a crossing the car that gets there later waits; a dead heat goes to the older car.
//
// A hold by the contact rules (the player, a halted car ahead) is left alone. A car held for
// `holdLimit` seconds by a car that is not itself halted for the player is in a deadlock (two cars
// waiting for each other): it ignores other cars for `creepTime` seconds and drives on. A contact
// hold for a car that has since driven off (it slid out of our zone while halted, so no restart
// was scheduled) is let go after 4 s; in a ring of cars each halted by the contact rules for the
// next, the oldest drives on after `holdLimit` seconds.
#include "engine/core/Component.h"

namespace siren {

class PathMover;
class Traffic;

class TrafficSpacing final : public Component {
public:
    float gap = 8.5f;         // centre to centre, metres, to a car ahead in the lane
    float laneHalfWidth = 1.9f; // a car this far to either side of our line is in our lane
    float crossingLook = 12.0f; // metres before a crossing point where the later car waits
    float holdLimit = 6.0f;   // seconds held before a deadlock is broken
    float creepTime = 2.0f;   // seconds of driving on regardless

    void start() override;
    void update() override;

    // The car that holds this one up now, or null (for tests and the debug view).
    GameObject* blocker() const;
    bool holding() const { return holds_; }
    bool creeping() const { return creepLeft_ > 0; }

    static void describe(Describe<TrafficSpacing>& d);

private:
    GameObject* findBlocker(bool holding) const;

    Ref<Traffic> traffic_;
    Ref<PathMover> mover_;
    Ref<GameObject> holding_;
    float staleFor_ = 0; // seconds held by the contact rules for a car that has driven off
    float ringFor_ = 0;  // seconds held in a ring of contact holds
    bool holds_ = false;
    float heldTime_ = 0;
    float creepLeft_ = 0;
};

} // namespace siren
