#pragma once
// A capsule (a cylinder with round caps) along one of the object's axes. `height` is the whole length,
// caps included; a height below 2 x radius makes a sphere.
#include "engine/physics/Collider.h"

namespace siren {

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2;
    int32_t axis = 1; // 0 = X, 1 = Y, 2 = Z

    Shape shape() const override;
    static void describe(Describe<CapsuleCollider>& d);
};

} // namespace siren
