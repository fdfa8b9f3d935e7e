#include "engine/physics/CapsuleCollider.h"

namespace siren {

Collider::Shape CapsuleCollider::shape() const {
    Shape s;
    s.kind = Shape::Kind::Capsule;
    s.radius = radius;
    s.height = height;
    s.axis = axis;
    return s;
}

void CapsuleCollider::describe(Describe<CapsuleCollider>& d) {
    d.base<Collider>()
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("axis", &CapsuleCollider::axis);
}

} // namespace siren
