#include "engine/physics/BoxCollider.h"

namespace siren {

Collider::Shape BoxCollider::shape() const {
    Shape s;
    s.kind = Shape::Kind::Box;
    s.size = size;
    return s;
}

void BoxCollider::describe(Describe<BoxCollider>& d) { d.base<Collider>().field("size", &BoxCollider::size); }

} // namespace siren
