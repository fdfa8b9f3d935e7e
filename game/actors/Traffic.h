#pragma once
// A traffic car on its path: halts for the player and queues behind halted cars, drives on a few
// seconds after the way clears, and blows up after repeated bumps.
//
// Rules beyond the basic ones:
// - A car blows up once; later bumps are ignored. Every explosion effect is removed after 3 s.
// - A car whose blocker was destroyed treats the way as clear and drives on.
// - A pending restart is cancelled when its blocker comes back into the zone.
#include "engine/core/Component.h"

namespace siren {

class Collider;
struct Collision;

class Traffic : public Component {
public:
    TemplateRef explosion;   // the effect spawned when the car blows up
    int32_t hitCount = 0;    // bumps counted so far
    bool isStopped = false;  // halted on its path; read by the cars behind
    Ref<GameObject> otherObj;
    bool exploded = false;

    static constexpr int kBumpsBeforeExplosion = 5; // it blows up on the contact that finds 5
    static constexpr float kEffectLifetime = 3.0f;

    void onCollisionEnter(Collision& c) override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    void resumeMove();
    void explodeCar();
    void destroyCar();
    // Halts (or lets go) for a reason of the game's own, e.g. pulling over for a siren.
    void haltFor(GameObject& blocker);

    static void describe(Describe<Traffic>& d);

private:
    bool ownTagIsVehicle() const;
    void halt(bool makeKinematic);
    void resume();
    void setMotion(bool on);
    void setKinematic(bool on);
    void spawnExplosion();
};

} // namespace siren
