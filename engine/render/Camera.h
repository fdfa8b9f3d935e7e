#pragma once
#include "engine/core/Component.h"

namespace siren {

// The view the renderer draws from: the active camera with the highest depth.
class Camera : public Component {
public:
    float fieldOfView = 60; // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1500;
    int depth = 0;

    static void describe(Describe<Camera>& d) {
        d.field("fieldOfView", &Camera::fieldOfView)
            .field("nearClip", &Camera::nearClip)
            .field("farClip", &Camera::farClip)
            .field("depth", &Camera::depth);
    }
};

} // namespace siren
