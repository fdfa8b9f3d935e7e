#pragma once
// Base of the collider components (BoxCollider, SphereCollider, CapsuleCollider, MeshCollider).
//
// - A collider belongs to the nearest enabled Rigidbody on its object or up its parents. Solid
//   colliders of a body are merged into that body's compound shape; a collider with no Rigidbody up
//   the chain is static.
// - A trigger (isTrigger) never pushes anything: it only reports entries and exits. A trigger under a
//   Rigidbody moves with that body but still reports as its own collider and object (a car's trigger
//   zone child tells "zone", not "car").
// - The shape follows the object's scale (lossyScale; rotations inside the scale are ignored).
// - Fields are set through their setters (scene files and scripts go through them too) at any time;
//   the change takes effect at the next fixed step. The physics bridge hears of each change rather
//   than looking at every collider every step (a city has thousands of them).
//
// Contact events and their rules are documented in PhysicsSystem.h.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace siren {

class PhysicsSystem;
class Rigidbody;

class Collider : public Component {
public:
    bool isTrigger() const { return trigger_; }
    void setTrigger(bool trigger);
    int32_t layer() const { return layer_; } // 0..31, see PhysicsLayers.h
    void setLayer(int32_t layer);
    Vec3 center() const { return center_; } // shape offset from the object's origin, in the object's own axes
    void setCenter(Vec3 center);

    // The body this collider moves with (nearest enabled Rigidbody on this object or a parent), or null.
    Rigidbody* attachedRigidbody() const;

    void onEnable() final;
    void onDisable() final;
    void onDestroy() final;

    // What the physics bridge builds. Sizes are before the object's scale.
    struct Shape {
        enum class Kind { Box, Sphere, Capsule, Mesh } kind = Kind::Box;
        Vec3 size{1};       // box: full edge lengths
        float radius = 0.5f; // sphere, capsule
        float height = 2;   // capsule: total height, end caps included
        int32_t axis = 1;   // capsule: 0 = X, 1 = Y, 2 = Z
        const std::vector<Vec3>* vertices = nullptr; // mesh
        const std::vector<int32_t>* indices = nullptr; // mesh: three per triangle
        uint64_t meshRevision = 0; // mesh: changes with every setTriangles
    };
    virtual Shape shape() const = 0;

    static void describe(Describe<Collider>& d);

protected:
    // Every setter of a field that shape() reads calls this.
    void shapeChanged();

private:
    friend class PhysicsSystem;
    bool trigger_ = false;
    int32_t layer_ = 0;
    Vec3 center_{0};
    PhysicsSystem* system_ = nullptr; // set while registered
    int32_t slot_ = -1;
};

} // namespace siren
