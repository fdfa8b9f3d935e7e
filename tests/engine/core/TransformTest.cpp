// World poses through parent chains: the world matrix is kept between changes, so every way of
// changing a transform (own, parent's, grandparent's, a new parent) must show in the children.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace siren::test {
namespace {

void expectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

Vec3 worldOrigin(const GameObject& o) { return Vec3(o.worldMatrix()[3]); }

TEST(Transform, ChildrenFollowEveryChangeUpTheirChain) {
    World world;
    GameObject* root = world.createObject("Root");
    GameObject* mid = world.createObject("Mid", root);
    GameObject* leaf = world.createObject("Leaf", mid);
    mid->setLocalPosition({0, 0, 2});
    leaf->setLocalPosition({1, 0, 0});
    expectNear(worldOrigin(*leaf), {1, 0, 2});

    root->setLocalPosition({10, 0, 0}); // a grandparent moves after the leaf's pose was read
    expectNear(worldOrigin(*leaf), {11, 0, 2});
    root->setLocalRotation(eulerDegrees({0, 90, 0}));
    expectNear(worldOrigin(*leaf), Vec3(10, 0, 0) + eulerDegrees({0, 90, 0}) * Vec3(1, 0, 2));
    root->setLocalRotation(Quat(1, 0, 0, 0));
    mid->setLocalScale({2, 2, 2});
    expectNear(worldOrigin(*leaf), {12, 0, 2});
    expectNear(leaf->position(), worldOrigin(*leaf));

    // A new parent, keeping the world pose, then not keeping it.
    GameObject* other = world.createObject("Other");
    other->setLocalPosition({0, 5, 0});
    leaf->setParent(other, true);
    expectNear(worldOrigin(*leaf), {12, 0, 2});
    other->setLocalPosition({0, 6, 0});
    expectNear(worldOrigin(*leaf), {12, 1, 2});
    leaf->setParent(mid, false);
    expectNear(worldOrigin(*leaf), Vec3(10, 0, 2) + 2.0f * leaf->localPosition());

    // An object created under a parent whose pose was already read.
    GameObject* late = world.createObject("Late", mid);
    expectNear(worldOrigin(*late), {10, 0, 2});
}

} // namespace
} // namespace siren::test
