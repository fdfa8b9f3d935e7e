// Bullet shapes from collider descriptions, with the object's scale baked in.
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsImpl.h"

namespace siren {

namespace {

// Below this a shape degenerates (Bullet divides by its extents).
constexpr float kMinExtent = 0.001f;
// Bullet's default collision margin; kept smaller than the shape so small boxes keep their size.
constexpr float kMargin = 0.04f;

bool finiteF(float f) { return std::isfinite(f); }

// Logs only while the caller's flag is clear, then sets it, so a collider that is built again and
// again reports one problem rather than flooding the log. All messages share the flag:
// syncCollider clears it when the collider's shape, settings or scale change.
void complain(const Collider& c, bool& warned, const std::string& what) {
    if (warned) return;
    warned = true;
    Log::error(c.type().name + " on '" + c.gameObject().path() + "': " + what);
}

} // namespace


// Unusable input returns an empty ShapeBuild, so callers must test its shape before use. Only size
// and scale are baked in; position, rotation and the collider's centre are applied by the caller.
ShapeBuild PhysicsSystem::Impl::makeShape(const Collider::Shape& s, Vec3 scale, const Collider& c, bool& warned) const {
    ShapeBuild out;
    Vec3 sc = glm::abs(scale);
    if (!finite(sc)) {
        complain(c, warned, "object scale is not finite; the collider is left out");
        return out;
    }
    switch (s.kind) {
    case Collider::Shape::Kind::Box: {
        if (!finite(s.size)) {
            complain(c, warned, "field 'size' is not finite; the collider is left out");
            return out;
        }
        // Bullet takes half extents. Size (2, 1, 0) at scale (1, 2, 1) gives (1, 1, 0.001): the
        // flat side is raised to the minimum.
        Vec3 half = glm::max(glm::abs(s.size) * sc * 0.5f, Vec3(kMinExtent));
        auto box = std::make_unique<btBoxShape>(toBt(half));
        // Half the thinnest half extent caps the margin: 0.5 keeps 0.04, while 0.02 gets 0.01.
        box->setMargin(std::min(kMargin, std::min({half.x, half.y, half.z}) * 0.5f));
        out.shape = std::move(box);
        break;
    }
    case Collider::Shape::Kind::Sphere: {
        if (!finiteF(s.radius)) {
            complain(c, warned, "field 'radius' is not finite; the collider is left out");
            return out;
        }
        // A Bullet sphere has one radius, so the largest scale wins: radius 0.5 at scale (1, 3, 1)
        // becomes 1.5 in every direction.
        float r = std::max(std::abs(s.radius) * std::max({sc.x, sc.y, sc.z}), kMinExtent);
        out.shape = std::make_unique<btSphereShape>(r);
        break;
    }
    case Collider::Shape::Kind::Capsule: {
        if (!finiteF(s.radius) || !finiteF(s.height)) {
            complain(c, warned, "field 'radius' or 'height' is not finite; the collider is left out");
            return out;
        }
        int axis = s.axis;
        if (axis < 0 || axis > 2) {
            complain(c, warned, "field 'axis' is " + std::to_string(axis) + " (0, 1 or 2); using 1 (Y)");
            axis = 1;
        }
        float along = sc[axis];
        // The modulo picks the two axes other than the capsule's own; axis 2 gives 0 and 1.
        float across = std::max(sc[(axis + 1) % 3], sc[(axis + 2) % 3]);
        float r = std::max(std::abs(s.radius) * across, kMinExtent);
        // Height counts both caps, but Bullet wants only the part between them: height 2 and
        // radius 0.5 at scale 1 leave 1.
        float cyl = std::abs(s.height) * along - 2 * r; // the straight part between the caps
        // With height 1 and radius 0.5 nothing is left between the caps, so a sphere stands in.
        if (cyl <= kMinExtent) {
            out.shape = std::make_unique<btSphereShape>(r);
        } else if (axis == 0) {
            out.shape = std::make_unique<btCapsuleShapeX>(r, cyl);
        } else if (axis == 1) {
            out.shape = std::make_unique<btCapsuleShape>(r, cyl);
        } else {
            out.shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
        }
        break;
    }
    case Collider::Shape::Kind::Mesh: {
        const auto* verts = s.vertices;
        const auto* idx = s.indices;
        if (!verts || !idx || idx->size() < 3) {
            complain(c, warned, "no triangles (setTriangles); the collider is left out");
            return out;
        }
        auto mesh = std::make_unique<btTriangleMesh>();
        int dropped = 0;
        const int32_t n = int32_t(verts->size());
        // An incomplete last triple is never read: 7 indices give triangles at 0 and 3.
        for (size_t k = 0; k + 2 < idx->size(); k += 3) {
            int32_t i0 = (*idx)[k], i1 = (*idx)[k + 1], i2 = (*idx)[k + 2];
            if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= n || i1 >= n || i2 >= n) {
                ++dropped;
                continue;
            }
            Vec3 a = (*verts)[i0] * sc, b = (*verts)[i1] * sc, d = (*verts)[i2] * sc;
            // The finite checks are needed because a NaN length would compare false and pass. The
            // cross product's length is twice the triangle's area, measured after scaling.
            if (!finite(a) || !finite(b) || !finite(d) || glm::length(glm::cross(b - a, d - a)) <= 1e-12f) {
                ++dropped;
                continue;
            }
            mesh->addTriangle(toBt(a), toBt(b), toBt(d), false);
        }
        if (dropped > 0 || idx->size() % 3 != 0)
            complain(c, warned,
                     std::to_string(dropped) + " bad or degenerate triangles (of " + std::to_string(idx->size() / 3) +
                         ") left out");
        if (mesh->getNumTriangles() == 0) {
            complain(c, warned, "no usable triangles; the collider is left out");
            return out;
        }
        out.shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
        // The Bullet shape only points at the triangle data, so the mesh must travel with it and
        // live as long.
        out.mesh = std::move(mesh);
        break;
    }
    }
    return out;
}

} // namespace siren
