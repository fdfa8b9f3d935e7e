/*
 * Connects a collider component to the PhysicsSystem. Enabling registers it, and from then on the
 * setters reach the system through shapeChanged() and system_, until disabling removes it.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace siren {

// The search starts at the collider's own object. An inactive or disabled body does not end it, so
// a body further up can still be found.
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

void Collider::setTrigger(bool trigger) {
    trigger_ = trigger;
    shapeChanged();
}

void Collider::setLayer(int32_t layer) {
    layer_ = layer;
    shapeChanged();
}

void Collider::setCenter(Vec3 center) {
    center_ = center;
    shapeChanged();
}

void Collider::shapeChanged() {
    // While unregistered there is no one to tell; the setter has already stored the new value.
    if (system_) system_->colliderChanged(*this);
}

void Collider::describe(Describe<Collider>& d) {
    d.field("isTrigger", &Collider::isTrigger, &Collider::setTrigger)
        .field("layer", &Collider::layer, &Collider::setLayer)
        .field("center", &Collider::center, &Collider::setCenter);
}

} // namespace siren
