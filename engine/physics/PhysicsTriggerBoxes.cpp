// Box triggers against batches of static boxes: the pair is not given to Bullet's box-box contact
// generation (which works out up to four contact points, their depths and normals, every step, for a
// trigger that only asks "touching or not"); the boxes are tested for overlap by separating axes,
// and the touching pairs go to the contact dispatch as Bullet's would (PhysicsContacts.cpp).
// Touching means overlapping or just touching: what Bullet's contact at a distance <= 0 means.
#include <cmath>

#include "engine/physics/PhysicsImpl.h"

namespace siren {

namespace {

// Added to the rotation terms as Bullet's box-box test does, so that nearly parallel edges give no
// false separation.
constexpr btScalar kParallelFudge = 1e-5f;

// Two boxes (poses and half extents) overlap or touch: no separating axis among the 15 of two boxes.
bool boxesTouch(const btTransform& ta, const btVector3& ha, const btTransform& tb, const btVector3& hb) {
    const btMatrix3x3& A = ta.getBasis();
    const btMatrix3x3& B = tb.getBasis();
    // R[i][j]: a's axis i against b's axis j; t: b's centre in a's axes.
    btScalar R[3][3], absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = A.getColumn(i).dot(B.getColumn(j));
            absR[i][j] = std::abs(R[i][j]) + kParallelFudge;
        }
    const btVector3 d = tb.getOrigin() - ta.getOrigin();
    const btScalar t[3] = {d.dot(A.getColumn(0)), d.dot(A.getColumn(1)), d.dot(A.getColumn(2))};
    for (int i = 0; i < 3; ++i) {
        btScalar rb = hb[0] * absR[i][0] + hb[1] * absR[i][1] + hb[2] * absR[i][2];
        if (std::abs(t[i]) > ha[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        btScalar ra = ha[0] * absR[0][j] + ha[1] * absR[1][j] + ha[2] * absR[2][j];
        btScalar tj = t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j];
        if (std::abs(tj) > ra + hb[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            btScalar ra = ha[i1] * absR[i2][j] + ha[i2] * absR[i1][j];
            btScalar rb = hb[j1] * absR[i][j2] + hb[j2] * absR[i][j1];
            btScalar tl = t[i2] * R[i1][j] - t[i1] * R[i2][j];
            if (std::abs(tl) > ra + rb) return false;
        }
    }
    return true;
}

} // namespace

void PhysicsSystem::Impl::nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                       const btDispatcherInfo& info) {
    auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    const ObjectTag* t0 = tagOf(o0);
    const ObjectTag* t1 = tagOf(o1);
    if (t0 && t1) {
        const bool first = t0->trigger && t0->collider && t1->batch;
        const bool second = t1->trigger && t1->collider && t0->batch;
        if (first || second) {
            const btCollisionObject& trigger = first ? *o0 : *o1;
            const ObjectTag& tt = first ? *t0 : *t1;
            const StaticBatch& batch = *(first ? t1 : t0)->batch;
            // A static box trigger against static boxes never pairs (PairFilter); one that moves with a
            // body is always awake, so Bullet would test the pair every step too.
            if (batch.allBoxes && trigger.getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE) {
                static_cast<BridgeDispatcher&>(dispatcher).impl->touchBatch(trigger, *tt.collider, batch);
                return;
            }
        }
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

void PhysicsSystem::Impl::touchBatch(const btCollisionObject& trigger, ColliderRec& triggerRec, const StaticBatch& batch) {
    const auto& box = *static_cast<const btBoxShape*>(trigger.getCollisionShape());
    const btTransform& pose = trigger.getWorldTransform();
    const btVector3 half = box.getHalfExtentsWithMargin();
    btVector3 lo, hi;
    box.getAabb(pose, lo, hi);
    // The batch's compound lies in world coordinates (identity pose): its tree answers world boxes.
    struct Candidates final : btDbvt::ICollide {
        PhysicsSystem::Impl& impl;
        const StaticBatch& batch;
        ColliderRec& triggerRec;
        const btTransform& pose;
        const btVector3& half;
        Candidates(PhysicsSystem::Impl& m, const StaticBatch& b, ColliderRec& r, const btTransform& p, const btVector3& h)
            : impl(m), batch(b), triggerRec(r), pose(p), half(h) {}
        void Process(const btDbvtNode* leaf) override {
            const int i = leaf->dataAsInt;
            ColliderRec* other = i < int(batch.members.size()) ? batch.members[size_t(i)] : nullptr;
            if (!other) return; // gone since the batch was built
            const auto* child = static_cast<const btBoxShape*>(batch.compound->getChildShape(i));
            if (boxesTouch(pose, half, batch.compound->getChildTransform(i), child->getHalfExtentsWithMargin()))
                impl.triggerTouches.push_back({&triggerRec, other});
        }
    } candidates(*this, batch, triggerRec, pose, half);
    const btDbvt* tree = batch.compound->getDynamicAabbTree();
    if (tree && tree->m_root) {
        tree->collideTV(tree->m_root, btDbvtVolume::FromMM(lo, hi), candidates);
    } else {
        for (int i = 0, n = batch.compound->getNumChildShapes(); i < n; ++i) {
            btVector3 clo, chi;
            batch.compound->getChildShape(i)->getAabb(batch.compound->getChildTransform(i), clo, chi);
            if (TestAabbAgainstAabb2(lo, hi, clo, chi)) {
                btDbvtNode leaf;
                leaf.dataAsInt = i;
                candidates.Process(&leaf);
            }
        }
    }
}

} // namespace siren
