#pragma once
// A mission trigger point. Its own tag says what it is: "end" (final drop-off: cut scene, then the
// level completes), "FUEL" (refuel: the vehicle freezes, cut scene, then the level completes),
// "next" (intermediate pick-up: cut scene, then the next destination), "start" (stage start),
// "free" (free-mode destination), "pizza" (fail zone), "trash" (an obstacle that crashes the
// motorbike) or "cp" (a numbered checkpoint).
//
// Rules beyond the basic ones:
// - A point reacts once to the player, however many "Player" colliders the vehicle has.
// - "end" and "FUEL" stop the level timer at once: a reached goal never fails in its cut scene.
// - Only destination points ("end", "FUEL", "next", "start", "free") aim the guidance arrows,
//   the most recently activated one winning; "cp" and "trash" points never take them.
// - A "trash" point hit by a vehicle without the motorbike controller is a plain solid obstacle.
#include <string>

#include "engine/core/Component.h"

namespace siren {

class Collider;
struct Collision;
class GamePlayManager;

class DestinationPoint : public Component {
public:
    Ref<GamePlayManager> gpm;
    Ref<GameObject> nextScene;
    Ref<GameObject> nextDestination;
    int32_t checkPointNum = 0;
    bool oneTimeCheck = false;
    bool completeTimeCheck = false;
    bool showDialog = false;
    std::string dialogToShow;
    bool triggered = false; // reacted to the player already

    void onEnable() override;
    void onTriggerEnter(Collider& other) override;
    void onCollisionEnter(Collision& c) override;

    void setCPNum();
    void crashPlayer();
    void showPickUp();
    void showFuel();
    void showPickUp2();
    void startFade();
    void showDestination();
    void Complete();
    void Fail();
    void removePoint();

    bool isDestination() const;
    static void describe(Describe<DestinationPoint>& d);

private:
    GamePlayManager* manager();
    void aimArrows();
    bool beginCutScene(bool hideVehicle);
    void setActive(const Ref<GameObject>& o, bool on);
};

} // namespace siren
