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
    // Width over height of the view it was last drawn to (written by whoever draws it; 0 before):
    // for components that frame something on screen.
    float drawnAspect = 0;

    static void describe(Describe<Camera>& d) {
        d.field("fieldOfView", &Camera::fieldOfView)
            .field("nearClip", &Camera::nearClip)
            .field("farClip", &Camera::farClip)
            .field("depth", &Camera::depth);
    }
};

class World;

// The camera the renderer draws from: of the active cameras the one with the highest depth (the
// first created among equals); null when there is none.
Camera* activeCamera(const World& world);

} // namespace siren
