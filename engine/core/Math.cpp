/*
 * Builds, reads and blends rotations, and steps or blends values toward a target, without shared
 * state. eulerDegrees and toEulerDegrees rely on the same axis order and must change together.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace siren {

Quat lookRotation(Vec3 dir, Vec3 up) {
    float len = glm::length(dir);
    // A zero, infinite or NaN direction gives no usable axis, so the result is no rotation.
    if (len < 1e-6f || !std::isfinite(len)) return identityQuat();
    Vec3 f = dir / len;
    Vec3 u = up;
    // With up almost parallel to f the cross product below would be near zero. World up replaces
    // it, or Z when f itself is close to vertical.
    if (std::abs(glm::dot(f, glm::normalize(u))) > 0.9999f) u = std::abs(f.y) < 0.9f ? kUp : Vec3(0, 0, 1);
    Vec3 r = glm::normalize(glm::cross(u, f));
    Vec3 u2 = glm::cross(f, r);
    glm::mat3 m(r, u2, f); // columns: x = right, y = up, z = forward
    return glm::normalize(glm::quat_cast(m));
}

Quat eulerDegrees(Vec3 d) {
    Vec3 r = glm::radians(d);
    Quat yaw = glm::angleAxis(r.y, kUp);
    Quat pitch = glm::angleAxis(r.x, kRight);
    Quat roll = glm::angleAxis(r.z, kForward);
    return glm::normalize(yaw * pitch * roll);
}

Vec3 toEulerDegrees(const Quat& q) {
    // Inverse of eulerDegrees (Y-X-Z order).
    glm::mat3 m = glm::mat3_cast(q);
    float sx = -m[2][1];
    // Rounding can push the sine just past 1, where asin returns NaN.
    sx = std::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Near 90 degrees of pitch, yaw and roll turn about the same axis, so roll is set to 0 and
        // yaw takes the whole turn.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return glm::degrees(Vec3(x, y, z));
}

Quat slerpClamped(const Quat& a, const Quat& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // q and -q are the same rotation; a negative dot product marks the long way round.
    Quat bb = glm::dot(a, b) < 0 ? -b : b;
    return glm::normalize(glm::slerp(a, bb, t));
}

Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta) {
    Vec3 d = target - current;
    float dist = glm::length(d);
    if (dist <= maxDelta || dist < 1e-12f) return target;
    return current + d / dist * maxDelta;
}

float moveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Color lerpColor(const Color& a, const Color& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

} // namespace siren
