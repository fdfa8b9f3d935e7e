#pragma once
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"

namespace siren {

class Collider;
struct Collision;
class GamePlayManager;

// On the player's vehicle: shows the passenger riding, makes them react to bumps, and ends the
// level on a pedestrian zone without a passenger, or on water. Water always ends the run, once,
// whatever the reaction lock-out.
class Player final : public Component {
public:
    Ref<GamePlayManager> gpm;
    std::vector<Ref<GameObject>> passengers; // entry k shows passenger k+1
    Ref<GameObject> activePassenger;
    bool isPassengerActive = false;
    std::vector<Ref<AudioSource>> vocals;    // entry 0 is never played
    bool oneTimeCheck = false;
    bool twoTimeCheck = false;
    bool drowned = false;

    void onTriggerEnter(Collider& other) override;
    void onCollisionEnter(Collision& c) override;
    void resetState();
    void showPassenger(int passengerNum);
    void hidePassenger();

    static void describe(Describe<Player>& d);

private:
    void passengerReaction();
    void water();
    GamePlayManager* manager();
};

} // namespace siren
