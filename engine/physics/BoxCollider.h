#pragma once
// A box, centred on the object's origin plus `center`, along the object's axes.
#include "engine/physics/Collider.h"

namespace siren {

class BoxCollider : public Collider {
public:
    Vec3 size() const { return size_; } // full edge lengths
    void setSize(Vec3 size);

    Shape shape() const override;
    static void describe(Describe<BoxCollider>& d);

private:
    Vec3 size_{1};
};

} // namespace siren
