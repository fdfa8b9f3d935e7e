/*
 * Keeps a capsule's radius, height and axis, which shape() copies out as they were set; each
 * setter reports through shapeChanged().
 */
#include "engine/physics/CapsuleCollider.h"

namespace siren {

void CapsuleCollider::setRadius(float radius) {
    radius_ = radius;
    shapeChanged();
}

void CapsuleCollider::setHeight(float height) {
    height_ = height;
    shapeChanged();
}

void CapsuleCollider::setAxis(int32_t axis) {
    axis_ = axis;
    shapeChanged();
}

Collider::Shape CapsuleCollider::shape() const {
    Shape s;
    s.kind = Shape::Kind::Capsule;
    s.radius = radius_;
    s.height = height_;
    s.axis = axis_;
    return s;
}

void CapsuleCollider::describe(Describe<CapsuleCollider>& d) {
    // Naming the setters here makes a write through a described field call shapeChanged() too.
    d.base<Collider>()
        .field("radius", &CapsuleCollider::radius, &CapsuleCollider::setRadius)
        .field("height", &CapsuleCollider::height, &CapsuleCollider::setHeight)
        .field("axis", &CapsuleCollider::axis, &CapsuleCollider::setAxis);
}

} // namespace siren
