#pragma once
// The showroom's camera, on the camera object: it frames the vehicle on display (the first active
// of `subjects`) so that the whole of it, turning on its plinth, stays inside the part of the
// window the selection's panels leave free, whatever the window's shape. What must fit is the
// upright cylinder the vehicle sweeps as it turns about its own vertical axis. The panels are laid out on
// the UI canvas (Canvas::sizeForWindow); `freeArea` gives the free part's margins from the canvas's
// left, top, right and bottom edges, in canvas units. The camera keeps its own rotation and moves
// along it; a change of vehicle or window glides there. The `plinth` (a unit-wide object, when set)
// is sized to the vehicle: `plinthMargin` metres wider all round than the circle it sweeps.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace siren {

class ShowroomCamera final : public Component {
public:
    std::vector<Ref<GameObject>> subjects;
    Ref<GameObject> plinth;
    float plinthMargin = 0.45f;
    Vec2 freeLeftTop{370, 140};
    Vec2 freeRightBottom{370, 190};
    float margin = 1.05f;     // the swept cylinder, a little larger
    float glideSharpness = 6; // 1/s

    struct Sweep {
        Vec3 centre{0}; // of the cylinder: on the turning axis, half way up
        float radius = 0, height = 0;
    };
    // Where the camera goes to frame `sweep`, seen with `rotation` and a vertical field of view of
    // `fovDegrees` in a window of `aspect` (width over height; 0: 16:9).
    Vec3 placeFor(const Sweep& sweep, Quat rotation, float fovDegrees, float aspect) const;
    // What a subject sweeps as it turns: its model files' bounds about its own vertical axis.
    static bool sweepOf(const GameObject& subject, Sweep& out);

    void lateUpdate() override;

    static void describe(Describe<ShowroomCamera>& d);

private:
    bool placed_ = false;
};

} // namespace siren
