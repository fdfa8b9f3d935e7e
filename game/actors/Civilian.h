#pragma once
// People in the city, by tag: a pedestrian ("civilian") walks its path and jumps aside when the
// player's vehicle comes close; a passenger ("passenger") waits, walks to the vehicle when it pulls
// up, gets in and announces the drop-off.
//
// Rules beyond the basic ones:
// - A pedestrian walks on 2 s after the vehicle's LAST exit from its zone (not after any entry).
// - A passenger's walk is scaled by frame time (the same as before at 60 frames a second) and stops
//   while the time scale is 0; a passenger boards once, and only after its pick-up has started.
// - The jump aside goes to a free spot next to the path; with none free the pedestrian stays put.
#include "engine/core/Component.h"

namespace siren {

class Collider;
struct Collision;
class GamePlayManager;

class Civilian final : public Component {
public:
    Ref<GamePlayManager> gpm;
    Ref<GameObject> passengerDest;
    int32_t passengerNum = 1;
    Ref<GameObject> otherObj;
    bool oneTimeCheck = false;
    bool taxiFound = false;
    bool boarded = false;
    float jumpDistance = 1.6f; // metres aside when the vehicle comes close

    void start() override;
    void update() override;
    void lateUpdate() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    void onCollisionEnter(Collision& c) override;

    void resumeMove();
    void startMove();
    void showDialog();
    void showFreeModeDialog();
    void civicHit();

    // The mode-1 drop-off text for a level and the three objective flags; sets the flag it names.
    static const char* dropOffText(int level);

    static void describe(Describe<Civilian>& d);

private:
    void jumpAside(GameObject& vehicle);
    GameObject* playerVehicle() const;
    static constexpr float kJumpSpeed = 4.5f;   // metres a second, the hop aside
    static constexpr float kReturnSpeed = 1.0f; // back onto the path
    Vec3 jumpOffset_{0}; // where the person is, from its place on the path
    Vec3 jumpTarget_{0};
    bool aside_ = false;
    bool walkShown_ = false;
public:
    Vec3 offsetFromPath() const { return jumpOffset_; }
};

} // namespace siren
