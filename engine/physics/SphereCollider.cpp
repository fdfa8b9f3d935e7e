#include "engine/physics/SphereCollider.h"

namespace siren {

Collider::Shape SphereCollider::shape() const {
    Shape s;
    s.kind = Shape::Kind::Sphere;
    s.radius = radius;
    return s;
}

void SphereCollider::describe(Describe<SphereCollider>& d) {
    d.base<Collider>().field("radius", &SphereCollider::radius);
}

} // namespace siren
