#pragma once
// Puts a UI element over a point of the 3D world: each frame the window centres the element's
// rectangle on where `target` (plus `worldOffset`, in metres) is seen by the camera, kept inside
// the window. The element is not shown while its target is missing, inactive or behind the camera.
// Its UIRect gives the size (and the pivot); its anchors and offset are not used.
#include "engine/core/Component.h"

namespace siren {

class WorldAnchor : public Component {
public:
    Ref<GameObject> target;
    Vec3 worldOffset{0, 0, 0};

    static void describe(Describe<WorldAnchor>& d) {
        d.field("target", &WorldAnchor::target).field("worldOffset", &WorldAnchor::worldOffset);
    }
};

} // namespace siren
