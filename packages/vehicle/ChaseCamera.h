#pragma once
// The chase camera, on the camera object: follows `target` from behind and above, turning after it
// smoothly. The arm from the target to the camera shortens at once when a building (any solid
// static collider on obstacleLayers; bodies and the target's own colliders do not count) stands in between, and grows back slowly.
// While the LookBack action is held it looks from the front instead. Runs in lateUpdate, after the
// car has moved. A target that is inactive (or not yet set) leaves the camera where it is.
// With the player's reduce camera motion the easing is gentler (kCalmerEasing); the camera has no
// shake, and any that comes must stay off while that setting is on.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace siren {

class ChaseCamera : public Component {
public:
    Ref<GameObject> target;
    float distance = 7;          // metres behind the target
    float height = 2.2f;         // metres above the pivot
    float pivotHeight = 1.2f;    // the point looked at, above the target's origin
    float turnSharpness = 4;     // 1/s: how fast the camera swings round behind the target
    float growSharpness = 2;     // 1/s: how fast a shortened arm grows back
    float minArm = 1.0f;         // shortest arm when a wall is right behind
    float clearance = 0.3f;      // kept between the camera and a wall
    int32_t obstacleLayers = -1; // layer bits the arm cannot pass (-1: all but triggers' own)
    bool lookBack = false;       // also held by the LookBack action

    static constexpr float kCalmerEasing = 0.5f; // the sharpnesses' share with reduce camera motion

    void setTarget(GameObject* t);
    // Jump straight to the resting place behind the target (no swing).
    void snap();
    float armLength() const { return arm_; }

    void lateUpdate() override;

    static void describe(Describe<ChaseCamera>& d);

private:
    void place(float dt, bool immediate);
    Vec3 heading_{0, 0, 1};
    float arm_ = 0;
    bool placed_ = false;
    bool wasLookingBack_ = false;
    Handle lastTarget_;
};

} // namespace siren
