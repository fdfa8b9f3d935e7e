/*
 * Answers what a camera can see, using a view reduced to an eye, three axes and two half-angle
 * tangents. The view comes from the active camera or from an assumed place behind a vehicle.
 * inSight() joins the volume test, a distance limit and a ray against buildings, with the ray last
 * because it costs most.
 */
#include "game/actors/Sight.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Camera.h"

namespace siren::sight {

SightView fromActiveCamera(const World& world, float aspect) {
    SightView v;
    const Camera* cam = activeCamera(world);
    // The view stays invalid: inView() then refuses every point, while ahead() accepts every
    // point.
    if (!cam) return v;
    const GameObject& o = cam->gameObject();
    const Quat q = o.rotation();
    v.valid = true;
    v.eye = o.position();
    v.forward = q * kForward;
    v.right = q * kRight;
    v.up = q * kUp;
    // The tangent of the half angle grows without bound towards 180 degrees, hence the cap. A
    // field of 60 gives 0.577.
    float fov = std::isfinite(cam->fieldOfView) ? std::clamp(cam->fieldOfView, 1.0f, 170.0f) : 60.0f;
    v.tanHalfVertical = std::tan(glm::radians(fov) * 0.5f);
    v.tanHalfHorizontal = v.tanHalfVertical * aspect;
    return v;
}

SightView fromBehind(const GameObject& vehicle, float fieldOfView, float aspect) {
    SightView v;
    Vec3 fwd = vehicle.rotation() * kForward;
    // Flattened so that a vehicle on a slope does not tilt the view or move the eye up or down.
    fwd.y = 0;
    fwd = glm::length(fwd) > 1e-4f ? glm::normalize(fwd) : kForward;
    v.valid = true;
    v.eye = vehicle.position() - fwd * 7.0f + Vec3(0, 3, 0);
    v.forward = fwd;
    v.right = glm::cross(kUp, fwd);
    v.up = kUp;
    v.tanHalfVertical = std::tan(glm::radians(fieldOfView) * 0.5f);
    v.tanHalfHorizontal = v.tanHalfVertical * aspect;
    return v;
}

bool inView(const SightView& view, Vec3 point, float radius) {
    if (!view.valid) return false;
    const Vec3 d = point - view.eye;
    const float z = glm::dot(d, view.forward);
    if (z < -radius) return false;
    // Distance to each side plane, the planes through the eye tilted by the half angles.
    auto within = [&](float offset, float tanHalf) {
        // The plane distance (|offset| - z * tan) / sqrt(1 + tan²) <= radius, multiplied out. With
        // tan 1, z 10 and radius 1, offsets up to about 11.41 pass.
        return std::abs(offset) - z * tanHalf <= radius * std::sqrt(1 + tanHalf * tanHalf);
    };
    return within(glm::dot(d, view.right), view.tanHalfHorizontal) && within(glm::dot(d, view.up), view.tanHalfVertical);
}

bool clearLine(const World& world, Vec3 from, Vec3 to) {
    const auto* physics = world.system<PhysicsSystem>();
    if (!physics) return true;
    const Vec3 d = to - from;
    const float len = glm::length(d);
    // Too short to give a direction for the ray.
    if (len < 1e-3f) return true;
    return !physics->raycast(from, d / len, len, layerBit(PhysicsLayer::Building), false);
}

bool inSight(const World& world, const SightView& view, Vec3 point, float distance) {
    if (!inView(view, point, 0.5f)) return false;
    if (glm::length(point - view.eye) > distance) return false;
    return clearLine(world, view.eye, point);
}

bool ahead(const SightView& view, Vec3 point) {
    if (!view.valid) return true;
    return view.forward.x * (point.x - view.eye.x) + view.forward.z * (point.z - view.eye.z) >= 0;
}

} // namespace siren::sight
