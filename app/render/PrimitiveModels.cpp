// Unit primitives and the small props: box-like models are unit cubes centred on the origin and
// scaled to size by their objects (a lane marking is only the cube's top face: it lies on the road
// and is only seen from above); arrow, coin, marker ring and explosion are effects.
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
    out["coin"] = coin;
    out["marker_ring"] = markerRing;
    out["explosion"] = explosion;
}

} // namespace siren
