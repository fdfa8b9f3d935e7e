/*
 * Describes a sphere to the shared Collider code; radius changes go through setRadius(), also from
 * describe(), so that shapeChanged() follows each one.
 */
#include "engine/physics/SphereCollider.h"

namespace siren {

void SphereCollider::setRadius(float radius) {
    radius_ = radius;
    shapeChanged();
}

Collider::Shape SphereCollider::shape() const {
    Shape s;
    s.kind = Shape::Kind::Sphere;
    s.radius = radius_;
    return s;
}

void SphereCollider::describe(Describe<SphereCollider>& d) {
    d.base<Collider>().field("radius", &SphereCollider::radius, &SphereCollider::setRadius);
}

} // namespace siren
