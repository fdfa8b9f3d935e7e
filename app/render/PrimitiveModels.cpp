// Unit primitives and the small props: box-like models are unit cubes centred on the origin and
// scaled to size by their objects (a lane marking is only the cube's top face: it lies on the road
// and is only seen from above); arrow, guidance arrow, coin, marker ring and explosion are effects.
#include <cmath>

#include "app/render/ModelBuilder.h"
#include "app/render/ModelLibrary.h"

namespace siren {

namespace {

ModelData unitCube(const char* name) { return ModelBuilder(name).box({0, 0, 0}, {1, 1, 1}).build(); }

ModelData arrow() {
    // Points along +Z, one unit long, centred on the origin.
    ModelBuilder b("arrow");
    b.box({0, 0, -0.22f}, {0.24f, 0.1f, 0.56f});
    const float y0 = -0.05f, y1 = 0.05f, zb = 0.06f, zt = 0.5f;
    Vec3 l0(-0.42f, y0, zb), r0(0.42f, y0, zb), t0(0, y0, zt);
    Vec3 l1(-0.42f, y1, zb), r1(0.42f, y1, zb), t1(0, y1, zt);
    b.triangle(l1, r1, t1, {0, 1, 0}).triangle(l0, r0, t0, {0, -1, 0});
    b.quad(l0, r0, r1, l1, {0, 0, -1});
    b.quad(r0, t0, t1, r1, {1, 0, 1});
    b.quad(t0, l0, l1, t1, {-1, 0, 1});
    return b.build();
}

ModelData guideArrow() {
    // The guidance arrow over the player's vehicle: a thick arrow pointing along +Z, one unit long,
    // centred on the origin. Its top (slot 0) is the bright face the chase camera reads; the sides
    // and the bottom (slot 1) are darker, so its outline stands out at a low angle.
    ModelBuilder b("guide_arrow");
    const float t = 0.09f;                       // half the thickness
    const float shaft = 0.14f, head = 0.34f;     // half widths
    const float back = -0.5f, neck = 0.02f, tip = 0.5f;
    auto at = [&](float x, float z, float y) { return Vec3(x, y, z); };
    // Top and bottom: the shaft's rectangle and the head's triangle.
    for (float y : {t, -t}) {
        b.slot(y > 0 ? 0 : 1);
        Vec3 up(0, y > 0 ? 1.0f : -1.0f, 0);
        b.quad(at(-shaft, back, y), at(shaft, back, y), at(shaft, neck, y), at(-shaft, neck, y), up);
        b.triangle(at(-head, neck, y), at(head, neck, y), at(0, tip, y), up);
    }
    b.slot(1);
    auto wall = [&](float x0, float z0, float x1, float z1) {
        Vec3 outward(-(z1 - z0), 0, x1 - x0); // away from the arrow, for the outline in the order below
        b.quad(at(x0, z0, -t), at(x1, z1, -t), at(x1, z1, t), at(x0, z0, t), outward);
    };
    // The outline, from the back's right corner leftwards and round by the tip: back, shaft, shoulders, head.
    wall(shaft, back, -shaft, back);
    wall(-shaft, back, -shaft, neck);
    wall(-shaft, neck, -head, neck);
    wall(-head, neck, 0, tip);
    wall(0, tip, head, neck);
    wall(head, neck, shaft, neck);
    wall(shaft, neck, shaft, back);
    return b.build();
}

ModelData coin() {
    // A disc facing +Z; spun by its object.
    ModelBuilder b("coin");
    b.transform(glm::rotate(Mat4(1), glm::radians(90.0f), Vec3(1, 0, 0)));
    b.cylinder({0, 0, 0}, 0.5f, 0.1f, 20);
    return b.build();
}

ModelData markerRing() {
    // An open wall standing on the origin: the glow round a mission point.
    return ModelBuilder("marker_ring").cylinder({0, 0.5f, 0}, 0.5f, 1.0f, 24, true).build();
}

ModelData explosion() {
    ModelBuilder b("explosion");
    b.slot(0).sphere({0, 0.4f, 0}, 0.45f, 6, 10);
    b.sphere({0.3f, 0.3f, 0.15f}, 0.28f, 5, 8).sphere({-0.28f, 0.35f, -0.1f}, 0.3f, 5, 8);
    b.slot(1).sphere({0, 0.9f, 0}, 0.4f, 5, 8).sphere({0.2f, 1.2f, 0.1f}, 0.3f, 5, 8);
    return b.build();
}

} // namespace

void addPrimitiveModels(std::map<std::string, std::function<ModelData()>>& out) {
    for (const char* n : {"box", "road", "water"}) out[n] = [n] { return unitCube(n); };
    out["lane_marking"] = [] { return ModelBuilder("lane_marking").quadY({0, 0.5f, 0}, {1, 1}).build(); };
    out["plane"] = [] { return ModelBuilder("plane").quadY({0, 0, 0}, {1, 1}).build(); };
    out["cylinder"] = [] { return ModelBuilder("cylinder").cylinder({0, 0, 0}, 0.5f, 1, 16).build(); };
    out["sphere"] = [] { return ModelBuilder("sphere").sphere({0, 0, 0}, 0.5f, 10, 16).build(); };
    out["arrow"] = arrow;
    out["guide_arrow"] = guideArrow;
    out["coin"] = coin;
    out["marker_ring"] = markerRing;
    out["explosion"] = explosion;
}

} // namespace siren
