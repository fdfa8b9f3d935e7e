#pragma once
// What onCollisionEnter receives: the other side of a new contact between two solid colliders.
// The pointers are valid during the call only; keep the Ref (or the collider's handle) instead.
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace siren {

class Collider;
class Rigidbody;

struct Collision {
    Ref<GameObject> gameObject;      // the other collider's own object (a car's child, not the car)
    Collider* collider = nullptr;    // the other collider
    Rigidbody* rigidbody = nullptr;  // the other side's body; null when the other side is static
    Collider* thisCollider = nullptr; // our collider in this contact
    Vec3 point{0};                   // world point of the deepest contact of the pair
    Vec3 normal{0};                  // unit normal pointing from the other collider towards ours
    // The other side's velocity minus ours at the contact point, from just before the step.
    Vec3 relativeVelocity{0};
    // Impulse the contact gave our side in the step (along normal); can be zero when the
    // bodies only just touched.
    Vec3 impulse{0};
};

} // namespace siren
