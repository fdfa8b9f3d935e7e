#pragma once
// The six planes of a view volume, taken from a view-projection matrix (OpenGL clip space), for
// discarding objects whose bounding sphere (or box) lies wholly outside.
#include <array>

#include "engine/core/Math.h"

namespace siren {

class Frustum {
public:
    explicit Frustum(const Mat4& viewProj);
    // False only when the sphere is certainly outside.
    bool intersectsSphere(Vec3 center, float radius) const;
    // False only when the axis-aligned box is certainly outside.
    bool intersectsBox(Vec3 lo, Vec3 hi) const;

private:
    std::array<Vec4, 6> planes_; // xyz normal pointing inwards, w distance; normalised
};

} // namespace siren
