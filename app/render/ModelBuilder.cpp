/*
 * Breaks every primitive down into single triangles, which are transformed, oriented and appended
 * to the mesh for the current slot, joint and detail flag. The shapes only have to supply corners
 * and a rough outward direction, since triangle() works out the exact normal and winding. Slot,
 * joint, detail and transform are sticky state that must be set before the geometry they apply to.
 * build() then copies the collected meshes into a model and measures its bounds, leaving the
 * builder usable.
 */
#include "app/render/ModelBuilder.h"

#include <algorithm>
#include <cmath>

namespace siren {

namespace {
constexpr float kPi = 3.14159265358979f;
}

MeshData& ModelBuilder::mesh() { return parts_[Key{slot_, joint_, detail_}]; }

ModelBuilder& ModelBuilder::triangle(Vec3 a, Vec3 b, Vec3 c, Vec3 outward) {
    Vec3 wa = at(a), wb = at(b), wc = at(c);
    // w = 0 leaves out the translation, as this is a direction. The normal comes from the
    // transformed corners, so it stays right under uneven scaling.
    Vec3 wOut = Vec3(xf_ * Vec4(outward, 0));
    Vec3 n = glm::cross(wb - wa, wc - wa);
    float len = glm::length(n);
    // The length is twice the triangle's area. Leaving before mesh() means that a degenerate
    // triangle creates no part.
    if (len < 1e-12f) return *this; // degenerate
    n /= len;
    // For (0,0,0), (1,0,0), (0,0,1) the cross product is (0,-1,0); with outward +Y the last two
    // corners swap and the normal becomes +Y. This also corrects mirroring transforms.
    if (glm::dot(n, wOut) < 0) {
        std::swap(wb, wc);
        n = -n;
    }
    MeshData& m = mesh();
    auto base = uint32_t(m.vertices.size());
    m.vertices.push_back({wa, n});
    m.vertices.push_back({wb, n});
    m.vertices.push_back({wc, n});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
    return *this;
}

ModelBuilder& ModelBuilder::quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 outward) {
    triangle(a, b, c, outward);
    triangle(a, c, d, outward);
    return *this;
}

ModelBuilder& ModelBuilder::box(Vec3 c, Vec3 s) {
    Vec3 h = s * 0.5f;
    // Bits 0, 1 and 2 of the index choose the + side in x, y and z: p[5] is +x, -y, +z.
    Vec3 p[8];
    for (int i = 0; i < 8; ++i)
        p[i] = c + Vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
    quad(p[1], p[3], p[7], p[5], {1, 0, 0});
    quad(p[0], p[4], p[6], p[2], {-1, 0, 0});
    quad(p[2], p[6], p[7], p[3], {0, 1, 0});
    quad(p[0], p[1], p[5], p[4], {0, -1, 0});
    quad(p[4], p[5], p[7], p[6], {0, 0, 1});
    quad(p[0], p[2], p[3], p[1], {0, 0, -1});
    return *this;
}

ModelBuilder& ModelBuilder::cylinder(Vec3 c, float r, float height, int segments, bool open) {
    // With two segments d0 and d1 would be opposite, and their sum could not be normalised.
    segments = std::max(segments, 3);
    float y0 = c.y - height * 0.5f, y1 = c.y + height * 0.5f;
    for (int i = 0; i < segments; ++i) {
        float a0 = 2 * kPi * float(i) / float(segments), a1 = 2 * kPi * float(i + 1) / float(segments);
        Vec3 d0(std::cos(a0), 0, std::sin(a0)), d1(std::cos(a1), 0, std::sin(a1));
        Vec3 b0 = c + d0 * r, b1 = c + d1 * r;
        b0.y = b1.y = y0;
        Vec3 t0 = b0, t1 = b1;
        t0.y = t1.y = y1;
        Vec3 mid = glm::normalize(d0 + d1);
        quad(b0, b1, t1, t0, mid);
        if (open) {
            quad(b0, b1, t1, t0, -mid); // inner wall, so the ring shows from inside too
        } else {
            triangle(Vec3(c.x, y1, c.z), t0, t1, {0, 1, 0});
            triangle(Vec3(c.x, y0, c.z), b0, b1, {0, -1, 0});
        }
    }
    return *this;
}

ModelBuilder& ModelBuilder::cone(Vec3 base, float r, float height, int segments) {
    segments = std::max(segments, 3);
    Vec3 tip = base + Vec3(0, height, 0);
    for (int i = 0; i < segments; ++i) {
        float a0 = 2 * kPi * float(i) / float(segments), a1 = 2 * kPi * float(i + 1) / float(segments);
        Vec3 d0(std::cos(a0), 0, std::sin(a0)), d1(std::cos(a1), 0, std::sin(a1));
        Vec3 mid = glm::normalize(d0 + d1);
        // The side leans upwards by radius over height, 0.5 for radius 1 and height 2. The lower
        // limit avoids dividing by a zero height.
        triangle(base + d0 * r, base + d1 * r, tip, mid + Vec3(0, r / std::max(height, 1e-3f), 0));
        triangle(base, base + d0 * r, base + d1 * r, {0, -1, 0});
    }
    return *this;
}

ModelBuilder& ModelBuilder::sphere(Vec3 c, float r, int rings, int segments) {
    rings = std::max(rings, 2);
    segments = std::max(segments, 3);
    auto point = [&](int ring, int seg) {
        float th = kPi * float(ring) / float(rings);
        float ph = 2 * kPi * float(seg) / float(segments);
        return c + r * Vec3(std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph));
    };
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            Vec3 a = point(i, j), b = point(i, j + 1), d = point(i + 1, j), e = point(i + 1, j + 1);
            Vec3 out = (a + b + d + e) * 0.25f - c;
            // On the first ring a and b meet at the pole, and on the last d and e do, so each of
            // those rings gets one triangle per segment. The default 8 by 12 gives 168.
            if (i > 0) triangle(a, b, e, out);
            if (i < rings - 1) triangle(a, e, d, out);
        }
    return *this;
}

ModelBuilder& ModelBuilder::quadY(Vec3 c, Vec2 s) {
    Vec3 h(s.x * 0.5f, 0, s.y * 0.5f);
    return quad(c + Vec3(-h.x, 0, -h.z), c + Vec3(h.x, 0, -h.z), c + Vec3(h.x, 0, h.z), c + Vec3(-h.x, 0, h.z),
                {0, 1, 0});
}

ModelData ModelBuilder::build(float poseMargin) const {
    ModelData out;
    out.name = name_;
    Vec3 lo(1e30f), hi(-1e30f);
    for (auto& [key, mesh] : parts_) {
        if (mesh.indices.empty()) continue;
        ModelPart part;
        part.mesh = mesh;
        part.materialSlot = key.slot;
        part.joint = key.joint;
        part.detail = key.detail;
        // Pivots are kept per joint, not per part, so the last joint() call for a joint decides
        // for all its parts.
        auto pv = pivots_.find(key.joint);
        if (pv != pivots_.end()) part.pivot = pv->second;
        for (auto& v : mesh.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        computePartBounds(part);
        out.parts.push_back(std::move(part));
    }
    if (out.parts.empty()) return out;
    out.boundsCenter = (lo + hi) * 0.5f;
    out.boundsMin = lo;
    out.boundsMax = hi;
    float r = 0;
    // Needs a second pass, because the centre is known only once all parts have been seen.
    for (auto& p : out.parts)
        for (auto& v : p.mesh.vertices) r = std::max(r, glm::length(v.position - out.boundsCenter));
    // A margin of 0.25 turns a radius of 2 into 2.5; the box is not widened.
    out.boundsRadius = r * (1 + poseMargin);
    return out;
}

} // namespace siren
