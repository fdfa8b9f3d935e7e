#pragma once
// A triangle mesh set from code (roads, terrain pieces). Meant for static and kinematic use: on a
// dynamic body it is left out of the body's shape, with a warning (moving concave meshes do not
// collide reliably). The triangles are not a described field: World::clone and templates do not
// carry them; the code that builds the mesh sets them on each copy.
#include <vector>

#include "engine/physics/Collider.h"

namespace siren {

class MeshCollider : public Collider {
public:
    // Vertices in the object's space; three indices per triangle. Bad indices drop their triangle
    // (logged once, naming the object). Takes effect at the next fixed step.
    void setTriangles(std::vector<Vec3> vertices, std::vector<int32_t> indices);
    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<int32_t>& indices() const { return indices_; }
    size_t triangleCount() const { return indices_.size() / 3; }

    Shape shape() const override;
    static void describe(Describe<MeshCollider>& d);

private:
    std::vector<Vec3> vertices_;
    std::vector<int32_t> indices_;
    uint64_t revision_ = 0;
};

} // namespace siren
