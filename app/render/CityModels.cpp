// City props. "building" is a unit cube centred on the origin (scaled to the lot) with slots
// 0 walls, 2 roof (its windows are in the walls' texture); "building_lit" adds lit window panes in
// slot 1, for landmarks; "tree" stands on the origin, one unit tall (0 trunk, 1 leaves);
// "person" is 1.8 m tall on the origin (0 skin, 1 shirt, 2 trousers) with limbs the renderer poses;
// "fuel_pump" stands on the origin (0 body, 1 screen, 2 hose); "signal_lens" is a traffic light's
// lit lamp, a disc of 0.12 m radius on the origin facing +Z (0 lens). Roof items stand on the
// origin facing +Z, in the sizes of roofItemSize (game/city/CityModel.h): "ac_unit" (0 casing,
// 1 fan grille), "water_tank" (0 tank, 1 its stand), "stair_hut" (0 walls, 1 door), "roof_vent" (0 pipe and cap).
#include <cmath>

#include "app/render/ModelBuilder.h"
#include "app/render/ModelLibrary.h"

namespace siren {

namespace {

ModelData building() {
    ModelBuilder b("building");
    // The roof is only ever seen from above: one face, not a slab; the parapet hides its edge.
    b.slot(0).box({0, 0, 0}, {1, 1, 1});
    b.slot(2).quadY({0, 0.502f, 0}, {1, 1});
    return b.build();
}

ModelData litBuilding() {
    ModelBuilder b("building_lit");
    b.slot(0).box({0, 0, 0}, {1, 1, 1});
    b.slot(1).detail(true);
    // Two wide panes a floor and face: windows are most of the city's triangles, so few of them.
    const int cols = 2, rows = 6;
    const float d = 0.502f, ww = 0.36f, wh = 0.08f;
    for (int face = 0; face < 4; ++face) {
        Vec3 n = face == 0 ? Vec3(0, 0, 1) : face == 1 ? Vec3(0, 0, -1) : face == 2 ? Vec3(1, 0, 0) : Vec3(-1, 0, 0);
        Vec3 t = glm::cross(Vec3(0, 1, 0), n);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                float u = -0.22f + 0.44f * float(c), v = -0.4f + 0.15f * float(r);
                Vec3 o = n * d + t * u + Vec3(0, v, 0);
                Vec3 du = t * (ww * 0.5f), dv(0, wh * 0.5f, 0);
                b.quad(o - du - dv, o + du - dv, o + du + dv, o - du + dv, n);
            }
    }
    // The roof is only ever seen from above: one face, not a slab (a fifth of a building's corners).
    b.detail(false).slot(2).quadY({0, 0.502f, 0}, {0.96f, 0.96f});
    return b.build();
}

// The low wall round a roof: a ring of outer, top and inner faces (no ends or bottom to pay for),
// from y = 0 to 1 round the unit square, its wall a fixed part of the width either way.
ModelData roofParapet() {
    ModelBuilder b("roof_parapet");
    b.detail(true); // a pixel's rim from afar: the far chunks leave it out
    constexpr float o = 0.5f, i = 0.5f - 0.018f;
    const Vec3 corner[4] = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
    for (int k = 0; k < 4; ++k) {
        const Vec3 a = corner[k], c = corner[(k + 1) % 4];
        const Vec3 out = glm::normalize(Vec3(a.x + c.x, 0, a.z + c.z)); // this side's outward normal
        auto at = [](Vec3 p, float r, float y) { return Vec3(p.x * r, y, p.z * r); };
        b.quad(at(a, o, 0), at(c, o, 0), at(c, o, 1), at(a, o, 1), out);
        b.quad(at(a, i, 0), at(c, i, 0), at(c, i, 1), at(a, i, 1), -out);
        b.quad(at(a, o, 1), at(c, o, 1), at(c, i, 1), at(a, i, 1), {0, 1, 0});
    }
    return b.build();
}

ModelData tree() {
    ModelBuilder b("tree");
    b.slot(0).cylinder({0, 0.25f, 0}, 0.06f, 0.5f, 8);
    b.slot(1).sphere({0, 0.68f, 0}, 0.32f, 4, 7);
    return b.build();
}

ModelData person() {
    ModelBuilder b("person");
    for (float side : {-1.0f, 1.0f}) {
        Joint leg = side < 0 ? Joint::LeftLeg : Joint::RightLeg;
        Joint arm = side < 0 ? Joint::LeftArm : Joint::RightArm;
        b.slot(2).joint(leg, {side * 0.1f, 0.92f, 0}).box({side * 0.1f, 0.47f, 0}, {0.15f, 0.9f, 0.17f});
        b.slot(1).joint(arm, {side * 0.29f, 1.5f, 0}).box({side * 0.29f, 1.2f, 0}, {0.11f, 0.6f, 0.13f});
        b.slot(0).box({side * 0.29f, 0.86f, 0}, {0.1f, 0.1f, 0.1f});
    }
    b.joint(Joint::None);
    b.slot(1).box({0, 1.23f, 0}, {0.46f, 0.62f, 0.25f});
    b.slot(0).box({0, 1.58f, 0}, {0.1f, 0.08f, 0.1f}).sphere({0, 1.7f, 0.01f}, 0.13f, 4, 7);
    return b.build(0.25f);
}

ModelData fuelPump() {
    ModelBuilder b("fuel_pump");
    b.slot(0).box({0, 0.9f, 0}, {0.8f, 1.8f, 0.5f});
    b.slot(1).box({0, 1.4f, 0.26f}, {0.5f, 0.3f, 0.02f});
    b.slot(2).box({0.43f, 0.9f, 0.15f}, {0.06f, 0.8f, 0.06f}).box({0.43f, 1.32f, 0.15f}, {0.1f, 0.14f, 0.16f});
    return b.build();
}

ModelData signalLens() {
    ModelBuilder b("signal_lens");
    constexpr int kSides = 10;
    constexpr float kRadius = 0.12f;
    auto rim = [&](int k) {
        const float a = 6.2831853f * (float(k) + 0.5f) / float(kSides);
        return Vec3(kRadius * std::cos(a), kRadius * std::sin(a), 0);
    };
    for (int k = 0; k < kSides; ++k) b.triangle(Vec3(0), rim(k), rim(k + 1), {0, 0, 1});
    return b.build();
}

// A round wall from y0 to y1 under a pointed cap (capRadius wide, capHeight tall), with no faces
// underneath: roof items are seen from above, and there are thousands of them.
void cappedRound(ModelBuilder& b, float y0, float y1, float radius, float capRadius, float capHeight, int segments) {
    for (int k = 0; k < segments; ++k) {
        const float a0 = 6.2831853f * float(k) / float(segments), a1 = 6.2831853f * float(k + 1) / float(segments);
        const Vec3 d0(std::cos(a0), 0, std::sin(a0)), d1(std::cos(a1), 0, std::sin(a1)), out = glm::normalize(d0 + d1);
        const Vec3 lo(0, y0, 0), hi(0, y1, 0);
        b.quad(lo + d0 * radius, lo + d1 * radius, hi + d1 * radius, hi + d0 * radius, out);
        b.triangle(hi + d0 * capRadius, hi + d1 * capRadius, hi + Vec3(0, capHeight, 0), out + Vec3(0, capRadius / capHeight, 0));
    }
}

ModelData acUnit() {
    ModelBuilder b("ac_unit");
    b.slot(0).box({0, 0.5f, 0}, {1.6f, 1.0f, 1.2f});
    b.slot(1).quadY({0.3f, 1.005f, 0}, {0.8f, 0.8f}); // the fan's grille, read from above
    return b.build();
}

ModelData waterTank() {
    ModelBuilder b("water_tank");
    b.slot(0);
    cappedRound(b, 1.1f, 3.1f, 1.25f, 1.3f, 0.3f, 8);
    b.slot(1).box({0, 0.55f, 0}, {2.0f, 1.1f, 2.0f}); // the stand
    return b.build();
}

ModelData roofVent() {
    ModelBuilder b("roof_vent");
    b.slot(0);
    cappedRound(b, 0, 0.7f, 0.18f, 0.3f, 0.2f, 6);
    return b.build();
}

ModelData stairHut() {
    ModelBuilder b("stair_hut");
    // Wide enough (over 5 m) to be merged with the blocks rather than drawn as street furniture;
    // left out of the far chunks all the same.
    b.detail(true);
    b.slot(0).box({0, 1.5f, 0}, {5.2f, 3.0f, 3.6f});
    b.slot(1).quad({-1.6f, 0, 1.802f}, {-0.6f, 0, 1.802f}, {-0.6f, 2.2f, 1.802f}, {-1.6f, 2.2f, 1.802f}, {0, 0, 1});
    return b.build();
}

} // namespace

void addCityModels(std::map<std::string, std::function<ModelData()>>& out) {
    out["building"] = building;
    out["building_lit"] = litBuilding;
    out["roof_parapet"] = roofParapet;
    out["tree"] = tree;
    out["person"] = person;
    out["fuel_pump"] = fuelPump;
    out["signal_lens"] = signalLens;
    out["ac_unit"] = acUnit;
    out["water_tank"] = waterTank;
    out["stair_hut"] = stairHut;
    out["roof_vent"] = roofVent;
}

} // namespace siren
