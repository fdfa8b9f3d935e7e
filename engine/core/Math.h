#pragma once
// Vector maths for game code: glm types under short names, and the few helpers the game needs.
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace siren {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// Colours are linear RGBA in 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

// Axes: Y up, X right, +Z forward: an unrotated object faces +Z.
inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kRight{1, 0, 0};

inline Quat identityQuat() { return Quat(1, 0, 0, 0); }

// Rotation whose forward (+Z) looks along dir, with up as close to `up` as possible.
Quat lookRotation(Vec3 dir, Vec3 up = kUp);
// Rotation from Euler angles in degrees (pitch X, yaw Y, roll Z), applied yaw, then pitch, then roll.
Quat eulerDegrees(Vec3 degrees);
Vec3 toEulerDegrees(const Quat& q);
// Spherical interpolation clamped to 0..1, taking the short way round.
Quat slerpClamped(const Quat& a, const Quat& b, float t);
// Moves current toward target by at most maxDelta; lands exactly on target when close enough.
Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta);
float moveTowards(float current, float target, float maxDelta);
Color lerpColor(const Color& a, const Color& b, float t);

} // namespace siren
