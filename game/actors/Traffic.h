#pragma once
// A traffic car on its path: halts for the player and queues behind halted cars, drives on a few
// seconds after the way clears, and blows up after repeated bumps.
//
// Rules beyond the basic ones:
// - A car blows up once; later bumps are ignored. Every explosion effect is removed after 3 s.
// - A car whose blocker was destroyed treats the way as clear and drives on.
// - A pending restart is cancelled when its blocker comes back into the zone.
// - Only another car's body halts us, not its zone: a car whose own body sits in the zone of a
//   halted car behind it does not stop for it (that would lock both for good).
// - A car being removed (blown up, culled) while it holds us up counts as having left the zone.
// - haltFor/release: holds of the game's own (spacing, pulling over for a siren). A hold by the
//   rules above always wins: release() lets go only of the car's own game hold.
// - A bump by the player that the car counts sounds its horn (an AudioSource playing the "horn"
//   clip on the car or below it), unless it already sounds.
#include "engine/core/Component.h"

namespace siren {

class AudioSource;
class Collider;
struct Collision;

class Traffic final : public Component {
public:
    TemplateRef explosion;   // the effect spawned when the car blows up
    int32_t hitCount = 0;    // bumps counted so far
    bool isStopped = false;  // halted on its path; read by the cars behind
    Ref<GameObject> otherObj;
    bool exploded = false;
    TemplateRef wreck;       // left behind when the car is removed (optional)

    static constexpr int kBumpsBeforeExplosion = 5; // it blows up on the contact that finds 5
    static constexpr float kEffectLifetime = 3.0f;

    void start() override;
    void onCollisionEnter(Collision& c) override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    void resumeMove();
    void explodeCar();
    void destroyCar();
    // Halts for a reason of the game's own (spacing, pulling over for a siren); does nothing while a
    // halt by the contact rules is on.
    void haltFor(GameObject& blocker);
    // Ends a hold made by haltFor for this blocker (null: for whatever it was); false when there was
    // none to end.
    bool release(GameObject* blocker);
    bool heldByGame() const { return isStopped && gameHold_; }
    // Ends a halt by the contact rules for another car (never one for the player), for a hold that
    // cannot end by itself: the cars wait for each other in a ring. False when there was none.
    bool breakCarHold();

    static void describe(Describe<Traffic>& d);

private:
    bool ownTagIsVehicle() const;
    void halt(bool makeKinematic);
    void resume();
    void setMotion(bool on);
    void setKinematic(bool on);
    void spawnExplosion();
    void honk();

    bool gameHold_ = false; // the current halt came from haltFor
};

} // namespace siren
