/*
 * Ties a collider to its scene's physics world while it is enabled, and finds its body, root
 * object and world centre from the transform hierarchy.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace qv {

Collider::Collider() : state_(std::make_unique<physics_detail::ColliderState>()) {}

Collider::~Collider() {
    // Covers a collider destroyed while still registered.
    if (world_) world_->RemoveCollider(this, false);
}

void Collider::OnEnable() {
    PhysicsSystem::Ensure(Engine::current());
    PhysicsWorld::Of(gameObject().scene()).Add(this);
}

void Collider::OnDisable() {
    if (world_) world_->Remove(this);
}

Rigidbody* Collider::attachedRigidbody() const {
    if (isCharacter()) return nullptr;
    // Once built, the recorded owner is the answer; before that the parents are searched, passing
    // over inactive bodies.
    if (state_ && state_->built) return state_->owner;
    for (const Transform* t = &transform(); t; t = t->parent())
        for (auto& comp : t->gameObject().components())
            if (auto* b = dynamic_cast<Rigidbody*>(comp.get()); b && b->isActiveAndEnabled()) return b;
    return nullptr;
}

GameObject& Collider::root() const {
    return transform().root().gameObject();
}

Vector3 Collider::worldCenter() const {
    const Transform& t = transform();
    // Scale comes first, then rotation: a centre of (0, 1, 0) at scale 2 lies two units along the
    // object's own up axis.
    return t.position() + t.rotation() * Vector3::Scale(shapeCenter(), t.lossyScale());
}

}  // namespace qv
