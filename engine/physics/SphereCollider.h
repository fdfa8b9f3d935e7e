#pragma once
// A sphere around the object's origin plus `center`; scaled by the largest axis of the object's scale.
#include "engine/physics/Collider.h"

namespace siren {

class SphereCollider : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float radius);

    Shape shape() const override;
    static void describe(Describe<SphereCollider>& d);

private:
    float radius_ = 0.5f;
};

} // namespace siren
