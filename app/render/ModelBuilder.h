#pragma once
// Builds a model from primitives. Geometry goes into the part of the current material slot and
// joint; `transform` places what follows (position, rotation, scale). Faces are flat shaded and
// wound counter-clockwise seen from outside.
#include <map>
#include <string>
#include <utility>

#include "app/render/ModelData.h"

namespace siren {

class ModelBuilder {
public:
    explicit ModelBuilder(std::string name) : name_(std::move(name)) {}

    ModelBuilder& slot(int materialSlot) {
        slot_ = materialSlot;
        return *this;
    }
    // Following geometry turns with `joint` about `pivot` (model space).
    ModelBuilder& joint(Joint j, Vec3 pivot = Vec3(0)) {
        joint_ = j;
        pivots_[j] = pivot;
        return *this;
    }
    // Following geometry is fine detail, dropped at a distance (see ModelPart::detail).
    ModelBuilder& detail(bool on) {
        detail_ = on;
        return *this;
    }
    ModelBuilder& transform(const Mat4& m) {
        xf_ = m;
        return *this;
    }
    ModelBuilder& resetTransform() { return transform(Mat4(1)); }

    // Axis-aligned box (before the transform).
    ModelBuilder& box(Vec3 center, Vec3 size);
    // Along Y, centred on `center`; caps on both ends unless open.
    ModelBuilder& cylinder(Vec3 center, float radius, float height, int segments = 16, bool open = false);
    // Along Y from `base` up to the tip.
    ModelBuilder& cone(Vec3 base, float radius, float height, int segments = 12);
    ModelBuilder& sphere(Vec3 center, float radius, int rings = 8, int segments = 12);
    // Unit-free flat quad in the XZ plane facing +Y.
    ModelBuilder& quadY(Vec3 center, Vec2 size);
    // A triangle with the given outward direction; the winding is fixed to match it.
    ModelBuilder& triangle(Vec3 a, Vec3 b, Vec3 c, Vec3 outward);
    // A flat quad a-b-c-d (in order round its edge) facing `outward`.
    ModelBuilder& quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 outward);

    // The finished model; `poseMargin` widens the bounds for limbs that swing.
    ModelData build(float poseMargin = 0) const;

private:
    MeshData& mesh();
    Vec3 at(Vec3 p) const { return Vec3(xf_ * Vec4(p, 1)); }

    std::string name_;
    int slot_ = 0;
    Joint joint_ = Joint::None;
    bool detail_ = false;
    Mat4 xf_{1};
    std::map<Joint, Vec3> pivots_;
    struct Key {
        int slot;
        Joint joint;
        bool detail;
        bool operator<(const Key& o) const {
            return slot != o.slot ? slot < o.slot : joint != o.joint ? joint < o.joint : detail < o.detail;
        }
    };
    std::map<Key, MeshData> parts_;
};

} // namespace siren
