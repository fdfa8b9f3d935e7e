// Static batches: the static solid colliders of one grid cell and layer as the children of one Bullet
// compound (see StaticBatch in PhysicsImpl.h). A collider joins the batch of the cell holding the
// centre of its shape; a batch whose members came, went or changed is built again before the step.
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsImpl.h"

namespace siren {

namespace {

// Cells of the grid on X/Z, in metres: cell (i, j) covers [100i, 100i + 100) x [100j, 100j + 100).
// The renderer merges the city's drawing on the same grid.
constexpr float kStaticCellSize = 100.0f;

int32_t staticCell(float v) {
    // Far-off (or non-finite) positions share the edge cells rather than overflow the index.
    float c = std::floor(v / kStaticCellSize);
    if (!(c > -1.0e6f)) return -1000000;
    return c < 1.0e6f ? static_cast<int32_t>(c) : 1000000;
}

Vec3 shapeCentre(const ColliderRec& r) {
    return r.obj->position() + r.obj->rotation() * (r.c->center() * r.scale);
}

} // namespace

void PhysicsSystem::Impl::joinBatch(ColliderRec& r) {
    const Vec3 at = shapeCentre(r);
    const StaticBatchKey key{r.layer, staticCell(at.x), staticCell(at.z)};
    std::unique_ptr<StaticBatch>& slot = batches[key];
    if (!slot) {
        slot = std::make_unique<StaticBatch>();
        slot->key = key;
        slot->tag.batch = slot.get();
    }
    StaticBatch& b = *slot;
    b.members.push_back(&r);
    r.batch = &b;
    if (!b.dirty) {
        b.dirty = true;
        dirtyBatches.push_back(&b);
    }
}

void PhysicsSystem::Impl::leaveBatch(ColliderRec& r) {
    StaticBatch* b = r.batch;
    if (!b) return;
    r.batch = nullptr;
    // Its child stays in Bullet until the rebuild, but no longer names a collider.
    std::replace(b->members.begin(), b->members.end(), &r, static_cast<ColliderRec*>(nullptr));
    if (!b->dirty) {
        b->dirty = true;
        dirtyBatches.push_back(b);
    }
}

void PhysicsSystem::Impl::rebuildBatches() {
    if (dirtyBatches.empty()) return;
    std::vector<StaticBatch*> dirty = std::move(dirtyBatches);
    dirtyBatches.clear();
    for (StaticBatch* b : dirty) rebuildBatch(*b);
    for (StaticBatch* b : dirty)
        if (b->members.empty()) batches.erase(b->key);
}

void PhysicsSystem::Impl::rebuildBatch(StaticBatch& b) {
    b.dirty = false;
    if (b.object && b.object->getBroadphaseHandle()) {
        // A body resting on what goes away must fall, not float asleep.
        if (!unloading) wakeTouching(b.object.get());
        world.removeRigidBody(b.object.get());
    }
    std::vector<ColliderRec*> members;
    for (ColliderRec* r : b.members)
        if (r) members.push_back(r);
    std::sort(members.begin(), members.end(), [](ColliderRec* x, ColliderRec* y) { return x->serial < y->serial; });

    auto compound = std::make_unique<btCompoundShape>(true, int(members.size()));
    std::vector<ShapeBuild> shapes;
    std::vector<ColliderRec*> children;
    for (ColliderRec* r : members) {
        ShapeBuild sb = makeShape(r->c->shape(), r->scale, *r->c, r->warnedShape);
        const Vec3 at = shapeCentre(*r);
        const Quat q = r->obj->rotation();
        if (sb.shape && (!finite(at) || !finite(q))) {
            // Left out until it moves or changes again.
            if (!r->warnedPose)
                Log::error(r->c->type().name + " on '" + r->obj->path() +
                           "': pose or 'center' is not finite; the collider is left out");
            r->warnedPose = true;
            sb = {};
        } else if (sb.shape) {
            r->warnedPose = false;
        }
        if (!sb.shape) {
            r->batch = nullptr;
            continue;
        }
        // Children in world coordinates under an identity pose: the very numbers a collider of its
        // own would have.
        compound->addChildShape(poseOf(at, q), sb.shape.get());
        shapes.push_back(std::move(sb));
        children.push_back(r);
    }

    if (children.empty()) {
        b.object.reset();
        b.compound.reset();
        b.shapes.clear();
        b.members.clear();
        return;
    }
    if (!b.object) {
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, compound.get());
        b.object = std::make_unique<btRigidBody>(info);
        b.object->setCollisionFlags(b.object->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
        b.object->setUserPointer(&b.tag);
        b.object->setUserIndex(kOurObject);
    } else {
        b.object->setCollisionShape(compound.get());
    }
    b.object->setWorldTransform(btTransform::getIdentity());
    b.tag.owner = nullptr;
    b.tag.layers = layerBit(b.key.layer);
    b.tag.mask = matrix[b.key.layer];
    b.tag.trigger = false;
    b.tag.dynamic = false;
    b.tag.solid = true;
    world.addRigidBody(b.object.get(), int(b.tag.layers), int(b.tag.mask));
    // The old compound and its shapes go only now: Bullet held them until setCollisionShape.
    b.compound = std::move(compound);
    b.shapes = std::move(shapes);
    b.members = std::move(children);
    b.allBoxes = std::all_of(b.shapes.begin(), b.shapes.end(),
                             [](const ShapeBuild& sb) { return sb.shape->getShapeType() == BOX_SHAPE_PROXYTYPE; });
}

} // namespace siren
