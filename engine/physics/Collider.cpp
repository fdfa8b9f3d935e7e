#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace siren {

Rigidbody* Collider::attachedRigidbody() const {
    for (const GameObject* o = &gameObject(); o; o = o->parent())
        if (Rigidbody* rb = o->getComponent<Rigidbody>(); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

void Collider::onEnable() {
    if (auto* ps = world().system<PhysicsSystem>()) ps->addCollider(*this);
}

void Collider::onDisable() {
    if (system_) system_->removeCollider(*this);
}

void Collider::onDestroy() {
    // Looked up again: a collider that was never enabled has no system_ but may still be known.
    if (auto* ps = world().system<PhysicsSystem>()) ps->colliderDestroyed(*this);
}

void Collider::describe(Describe<Collider>& d) {
    d.field("isTrigger", &Collider::isTrigger).field("layer", &Collider::layer).field("center", &Collider::center);
}

} // namespace siren
