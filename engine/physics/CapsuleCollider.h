#pragma once
// A capsule (a cylinder with round caps) along one of the object's axes. `height` is the whole length,
// caps included; a height below 2 x radius makes a sphere.
#include "engine/physics/Collider.h"

namespace siren {

class CapsuleCollider : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float radius);
    float height() const { return height_; }
    void setHeight(float height);
    int32_t axis() const { return axis_; } // 0 = X, 1 = Y, 2 = Z
    void setAxis(int32_t axis);

    Shape shape() const override;
    static void describe(Describe<CapsuleCollider>& d);

private:
    float radius_ = 0.5f;
    float height_ = 2;
    int32_t axis_ = 1;
};

} // namespace siren
