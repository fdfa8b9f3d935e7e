#pragma once
// The chase camera, on the camera object: follows `target` from behind and above, high enough to
// see the road ahead and the guidance arrow over the car from above, and looks at a point a little
// ahead of the car. Runs in lateUpdate, after the car has moved. A target that is inactive (or not
// yet set) leaves the camera where it is.
//
// - It turns after the target smoothly, at most maxTurnRate, so a car spun round by a crash is
//   followed by a swing, never a flip through the car.
// - Buildings: the arm from the car to the camera is cast as a bundle of rays as wide as the view's
//   near plane; it shortens at once when a building (any solid static collider on obstacleLayers;
//   bodies and the target's own colliders do not count) stands in between, or when the camera
//   would touch one, and grows back slowly. The camera never sits inside a wall.
// - After a collision of the target (an impact event of its VehicleController) the camera follows
//   softly for settleSeconds: it runs on a little as the car stops dead and eases back behind it,
//   instead of jolting with the crash, and swings after a spinning car more slowly.
// - fitToTarget: a longer or taller vehicle than a sedan gets a longer, higher arm (from its body's
//   box collider), so a minibus fills the view no more than a patrol car.
// - While the LookBack action is held it looks from the front instead (a cut, as a driver turns
//   the head).
// - With the player's reduce camera motion the easing is gentler (kCalmerEasing); the camera has
//   no shake, and any that comes must stay off while that setting is on.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace siren {

class ChaseCamera : public Component {
public:
    Ref<GameObject> target;
    float distance = 7.5f;       // metres behind the target
    float height = 3.3f;         // metres above the pivot
    float pivotHeight = 1.2f;    // the point followed, above the target's origin
    float lookAhead = 3.0f;      // metres ahead of the pivot that the camera looks at
    float turnSharpness = 4;     // 1/s: how fast the camera swings round behind the target
    float maxTurnRate = 3.5f;    // radians a second it swings at most
    float growSharpness = 2;     // 1/s: how fast a shortened arm grows back
    float minArm = 1.0f;         // shortest arm when a wall is right behind
    float clearance = 0.3f;      // kept between the camera and a wall
    float viewRadius = 0.35f;    // half the near plane's width, and a little: the bundle's spread
    int32_t obstacleLayers = -1; // layer bits the arm cannot pass (-1: all but triggers' own)
    bool fitToTarget = true;
    float settleSeconds = 1.2f;  // soft following after a collision
    bool lookBack = false;       // also held by the LookBack action

    static constexpr float kCalmerEasing = 0.5f; // the sharpnesses' share with reduce camera motion

    void setTarget(GameObject* t);
    // Jump straight to the resting place behind the target (no swing).
    void snap();
    float armLength() const { return arm_; }
    // How far the camera is from its resting place behind the target (0 once settled).
    bool settling() const { return settleLeft_ > 0; }

    void lateUpdate() override;

    static void describe(Describe<ChaseCamera>& d);

private:
    void place(float dt, bool immediate);
    void fit(GameObject& t);
    float clearArm(Vec3 pivot, Vec3 dir, float full, GameObject& t) const;
    Vec3 heading_{0, 0, 1};
    Vec3 pivot_{0}, pivotVelocity_{0}, lastCarPivot_{0};
    float arm_ = 0;
    bool placed_ = false;
    bool wasLookingBack_ = false;
    Handle lastTarget_;
    float extraDistance_ = 0, extraHeight_ = 0;
    uint64_t seenImpact_ = 0;
    float settleLeft_ = 0;
};

} // namespace siren
