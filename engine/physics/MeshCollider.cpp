/*
 * Owns a triangle mesh and lends it to the physics side through shape().
 */
#include "engine/physics/MeshCollider.h"

namespace siren {

void MeshCollider::setTriangles(std::vector<Vec3> vertices, std::vector<int32_t> indices) {
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    // Marks new contents, since the vector addresses given out by shape() stay the same.
    ++revision_;
    shapeChanged();
}

Collider::Shape MeshCollider::shape() const {
    Shape s;
    s.kind = Shape::Kind::Mesh;
    s.vertices = &vertices_;
    s.indices = &indices_;
    s.meshRevision = revision_;
    return s;
}

void MeshCollider::describe(Describe<MeshCollider>& d) { d.base<Collider>(); }

} // namespace siren
