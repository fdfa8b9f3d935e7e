#pragma once
// Traffic makes way for a police car on call: while the player's siren sounds, a car ahead of the
// player in the same lane and direction, within `range` metres, eases `offset` metres to the kerb
// side (slowing as it goes), stops there, and once the player has passed, is far away or has
// switched the siren off, eases back into its lane and drives on.
//
// The stop is a hold of the game's own (Traffic::haltFor): the contact rules still win, and a car
// halted by them is not moved sideways.
#include "engine/core/Component.h"

namespace siren {

class PathMover;
class PoliceSiren;
class Traffic;

class TrafficPullOver : public Component {
public:
    float range = 40;          // metres ahead of the player
    float laneHalfWidth = 2.5f; // how far off the player's line still counts as its lane
    float offset = 2.5f;       // metres to the side when pulled over
    float easeSpeed = 1.6f;    // metres a second sideways
    float passedMargin = 5;    // the player is this far past the car: drive on
    float farDistance = 70;    // the player is this far away: drive on
    float minSpeedFactor = 0.3f;

    enum class State : int32_t { Driving, PullingOver, Waiting, Returning };
    State state() const { return state_; }
    float currentOffset() const { return offset_; }

    void start() override;
    void lateUpdate() override;

    static void describe(Describe<TrafficPullOver>& d);

private:
    GameObject* player();
    bool shouldYield(GameObject& vehicle, bool alreadyYielding) const;
    void place();

    Ref<Traffic> traffic_;
    Ref<PathMover> mover_;
    Ref<GameObject> player_;
    Ref<PoliceSiren> siren_;
    float lookupTimer_ = 0;
    State state_ = State::Driving;
    float offset_ = 0;
    float baseSpeed_ = 0;
};

} // namespace siren
