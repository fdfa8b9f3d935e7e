/*
 * Keeps a box's edge lengths and hands them out through shape(); setSize reports each change
 * through shapeChanged().
 */
#include "engine/physics/BoxCollider.h"

namespace siren {

void BoxCollider::setSize(Vec3 size) {
    size_ = size;
    shapeChanged();
}

Collider::Shape BoxCollider::shape() const {
    Shape s;
    s.kind = Shape::Kind::Box;
    s.size = size_;
    return s;
}

void BoxCollider::describe(Describe<BoxCollider>& d) {
    d.base<Collider>().field("size", &BoxCollider::size, &BoxCollider::setSize);
}

} // namespace siren
