#include "app/render/Frustum.h"

namespace siren {

Frustum::Frustum(const Mat4& m) {
    // Rows of the matrix (glm is column-major: m[col][row]).
    auto row = [&](int r) { return Vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
    Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    planes_ = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (auto& p : planes_) {
        float len = glm::length(Vec3(p));
        if (len > 0) p /= len;
    }
}

bool Frustum::intersectsSphere(Vec3 c, float r) const {
    for (const auto& p : planes_)
        if (glm::dot(Vec3(p), c) + p.w < -r) return false;
    return true;
}

bool Frustum::intersectsBox(Vec3 lo, Vec3 hi) const {
    for (const auto& p : planes_) {
        // The corner furthest along the plane's inward normal.
        Vec3 far(p.x >= 0 ? hi.x : lo.x, p.y >= 0 ? hi.y : lo.y, p.z >= 0 ? hi.z : lo.z);
        if (glm::dot(Vec3(p), far) + p.w < 0) return false;
    }
    return true;
}

} // namespace siren
