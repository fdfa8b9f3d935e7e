#pragma once
// The showroom's camera, on the camera object: it frames the vehicle on display (the first active
// of `subjects`) so that the whole of it, turning on its plinth, stays inside the part of the
// window the selection's panels leave free, as large as fits, whatever the window's shape. What
// must fit is the upright cylinder the vehicle sweeps as it turns about its own vertical axis.
//
// The free part: with `keepClear` (the selection's UI elements), the best of the window's
// rectangles that touch none of the active ones (`panelGap` canvas units clear of each), laid out
// on the UI canvas (Canvas::sizeForWindow) as the window lays them out; the best is the one that
// shows the vehicle largest, except that one nearly as good (within `nearlyAsLarge`) and nearer
// the window's middle wins, so that a tall window keeps the vehicle between its title and its
// figures. Without `keepClear`, `freeLeftTop` and `freeRightBottom` give the free part's margins
// from the canvas's edges. The camera keeps its own rotation and moves along it; a change of
// vehicle or window glides there. The `plinth` (a unit-wide object, when set) is sized to the
// vehicle: `plinthMargin` metres wider all round than the circle it sweeps.
#include <cstdint>
#include <optional>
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
    std::vector<Ref<GameObject>> keepClear;
    float panelGap = 16;
    float nearlyAsLarge = 0.2f;
    Vec2 freeLeftTop{370, 140};
    Vec2 freeRightBottom{370, 190};
    float margin = 1.05f;     // the swept cylinder, a little larger
    float glideSharpness = 6; // 1/s

    struct Sweep {
        Vec3 centre{0}; // of the cylinder: on the turning axis, half way up
        float radius = 0, height = 0;
    };
    // A rectangle of the view in its normalised coordinates (x right, y up, -1..1).
    struct Area {
        float left = -1, right = 1, bottom = -1, top = 1;
    };
    // Where the camera goes to frame `sweep`, seen with `rotation` and a vertical field of view of
    // `fovDegrees` in a window of `aspect` (width over height; 0: 16:9) and a UI scale of `uiScale`.
    Vec3 placeFor(const Sweep& sweep, Quat rotation, float fovDegrees, float aspect, float uiScale = 1) const;
    // The free part of the window that placeFor frames the sweep in.
    Area areaFor(const Sweep& sweep, Quat rotation, float fovDegrees, float aspect, float uiScale = 1) const;
    // What a subject sweeps as it turns: its model files' bounds about its own vertical axis.
    static bool sweepOf(const GameObject& subject, Sweep& out);

    void lateUpdate() override;

    static void describe(Describe<ShowroomCamera>& d);

private:
    // How far back from the sweep's centre the camera stands to frame it in `area`: roughly (fine
    // near the view's middle), and exactly.
    float roughDistance(const Sweep& sweep, Quat rotation, float tanY, float tanX, const Area& area) const;
    float fitDistance(const Sweep& sweep, Quat rotation, float tanY, float tanX, const Area& area) const;
    // Rectangles of the window that no active panel of keepClear touches, in canvas units (x0, y0,
    // x1, y1; y down): for each span across between panels' sides, each whole gap up and down.
    std::vector<Vec4> freeRectangles(Vec2 canvas) const;

    bool placed_ = false;
    // What the last placement was worked out for, and where it put the camera.
    struct Framing {
        Vec3 centre;
        float radius, height;
        Quat rotation;
        float fov, aspect, uiScale;
        uint64_t panelsShown; // a bit for each shown panel of keepClear
        bool same(const Framing& o) const;
    };
    std::optional<Framing> framed_;
    Vec3 framedAt_{0};
};

} // namespace siren
