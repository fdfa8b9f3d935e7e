#pragma once
// A box, centred on the object's origin plus `center`, along the object's axes.
#include "engine/physics/Collider.h"

namespace siren {

class BoxCollider : public Collider {
public:
    Vec3 size{1}; // full edge lengths

    Shape shape() const override;
    static void describe(Describe<BoxCollider>& d);
};

} // namespace siren
