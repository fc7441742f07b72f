/*
 * Fronts a Bullet body that may not exist yet. Setters and forces first ask the world to build it;
 * if that fails, velocities are kept as pending values and forces are queued in the shared
 * BodyState. Once the body exists, continuous forces add up in that state, while impulses and
 * velocities go straight to Bullet. Const getters never trigger a build, so they fall back to
 * pending values or the Transform. Registration with the scene's world follows OnEnable and
 * OnDisable.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/PhysicsWorld.h"

namespace qv {
using namespace physics_detail;

Rigidbody::Rigidbody() : state_(std::make_unique<BodyState>()) {}

// The world holds raw pointers to its bodies, so this one must be taken off its lists before
// state_ is destroyed.
Rigidbody::~Rigidbody() {
    if (world_) world_->Remove(this);
}

void Rigidbody::OnEnable() {
    PhysicsSystem::Ensure(Engine::current());
    PhysicsWorld::Of(gameObject().scene()).Add(this);
}

void Rigidbody::OnDisable() {
    if (world_) world_->Remove(this);
}

namespace {
// Builds the body now when it is registered but not yet built, so that queries and forces act on it.
btRigidBody* Live(PhysicsWorld* world, std::unique_ptr<BodyState>& s) {
    // Prepare can swap the BodyState, so the owning pointer comes in by reference and the body is
    // read only afterwards. Callers must likewise not hold a BodyState pointer across this call.
    if (!s->body && world) world->Prepare();  // may replace the state
    return s->body.get();
}
}  // namespace

Vector3 Rigidbody::velocity() const {
    // A pending value wins even over a built body, so a caller reads back what it last set.
    if (state_->hasPendingVelocity || !state_->body) return state_->pendingVelocity;
    return FromBt(state_->body->getLinearVelocity());
}

void Rigidbody::SetVelocity(Vector3 v) {
    // While a value is still pending, a new one must replace it there; written to the body, it
    // would be hidden by the older pending one. The linear factor multiplies per axis, so an axis
    // with factor 0 gets no velocity.
    if (btRigidBody* b = Live(world_, state_); b && !state_->hasPendingVelocity) {
        b->setLinearVelocity(ToBt(v) * b->getLinearFactor());
        b->activate(true);
        return;
    }
    state_->hasPendingVelocity = true;
    state_->pendingVelocity = v;
}

Vector3 Rigidbody::angularVelocity() const {
    if (state_->hasPendingAngularVelocity || !state_->body) return state_->pendingAngularVelocity;
    return FromBt(state_->body->getAngularVelocity());
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
    if (btRigidBody* b = Live(world_, state_); b && !state_->hasPendingAngularVelocity) {
        b->setAngularVelocity(ToBt(w) * b->getAngularFactor());
        b->activate(true);
        return;
    }
    state_->hasPendingAngularVelocity = true;
    state_->pendingAngularVelocity = w;
}

Vector3 Rigidbody::centerOfMass() const {
    return centerOfMass_;
}

void Rigidbody::SetCenterOfMass(Vector3 local) {
    centerOfMass_ = local;
    automaticCenterOfMass_ = false;
    state_->compoundDirty = true;
}

void Rigidbody::ResetCenterOfMass() {
    automaticCenterOfMass_ = true;
    state_->compoundDirty = true;
}

Vector3 Rigidbody::worldCenterOfMass() const {
    if (state_->body) return FromBt(state_->body->getCenterOfMassPosition());
    return transform().TransformPoint(centerOfMass_);
}

Vector3 Rigidbody::position() const {
    if (!state_->body) return transform().position();
    const btTransform& t = state_->body->getWorldTransform();
    // Bullet's body origin is the centre of mass, so the rotated local offset is taken off to get
    // the object's origin. Unrotated, with the body at (0, 1, 0) and com (0, 0.5, 0), the result
    // is (0, 0.5, 0).
    return FromBt(t.getOrigin()) - FromBt(t.getRotation()) * state_->com;
}

Quaternion Rigidbody::rotation() const {
    if (!state_->body) return transform().rotation();
    return FromBt(state_->body->getWorldTransform().getRotation());
}

void Rigidbody::Queue(PendingForce f) {
    state_->pending.push_back(f);
}

// Force and Acceleration are only summed here, whereas the two impulse modes change the velocity
// at once. Scaling by mass cancels Bullet's division by it: at mass 2, a VelocityChange of 3
// becomes an impulse of 6. Without a body the call is queued before the kinematic check is
// reached.
void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    btRigidBody* b = Live(world_, state_);
    if (!b) return Queue({force, {}, false, false, mode});
    if (isKinematic) return;
    float m = std::max(mass, 1e-4f);
    switch (mode) {
        case ForceMode::Force:
            state_->force += force;
            break;
        case ForceMode::Acceleration:
            state_->force += force * m;
            break;
        case ForceMode::Impulse:
            b->applyCentralImpulse(ToBt(force));
            break;
        case ForceMode::VelocityChange:
            b->applyCentralImpulse(ToBt(force * m));
            break;
    }
    // Bullet does not move a sleeping body, so it has to be woken for the push to show.
    b->activate(true);
}

void Rigidbody::AddRelativeForce(Vector3 force, ForceMode mode) {
    AddForce(transform().TransformDirection(force), mode);
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode) {
    btRigidBody* b = Live(world_, state_);
    if (!b) return Queue({force, position, true, false, mode});
    if (isKinematic) return;
    // The lever arm runs from the centre of mass in world axes. With r = (1, 0, 0), a force of (0,
    // 10, 0) adds a torque of (0, 0, 10).
    Vector3 r = position - FromBt(b->getCenterOfMassPosition());
    Vector3 torque = Vector3::Cross(r, force);
    float m = std::max(mass, 1e-4f);
    switch (mode) {
        case ForceMode::Force:
            state_->force += force;
            state_->torque += torque;
            break;
        case ForceMode::Acceleration:
            state_->force += force * m;
            state_->torque += torque * m;
            break;
        case ForceMode::Impulse:
            b->applyImpulse(ToBt(force), ToBt(r));
            break;
        case ForceMode::VelocityChange:
            b->applyImpulse(ToBt(force * m), ToBt(r));
            break;
    }
    b->activate(true);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    btRigidBody* b = Live(world_, state_);
    if (!b) return Queue({torque, {}, false, true, mode});
    if (isKinematic) return;
    auto inertiaTimes = [b](Vector3 w) {
        // I·w in world space, from the inverse inertia (the body's diagonal local inertia).
        btVector3 inv = b->getInvInertiaDiagLocal();
        btMatrix3x3 rot = b->getWorldTransform().getBasis();
        btVector3 local = rot.transpose() * ToBt(w);
        // An inverse inertia of 0 means the axis cannot be turned, so it yields 0 instead of a
        // division by zero. With an inverse of 0.5, a wanted change of 3 rad/s needs an impulse of
        // 6.
        for (int i = 0; i < 3; ++i) local[i] = inv[i] > 0 ? local[i] / inv[i] : 0;
        return FromBt(rot * local);
    };
    switch (mode) {
        case ForceMode::Force:
            state_->torque += torque;
            break;
        case ForceMode::Acceleration:
            state_->torque += inertiaTimes(torque);
            break;
        case ForceMode::Impulse:
            b->applyTorqueImpulse(ToBt(torque));
            break;
        case ForceMode::VelocityChange:
            b->applyTorqueImpulse(ToBt(inertiaTimes(torque)));
            break;
    }
    b->activate(true);
}

void Rigidbody::AddRelativeTorque(Vector3 torque, ForceMode mode) {
    AddTorque(transform().TransformDirection(torque), mode);
}

Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const {
    if (!state_->body) return velocity();
    btRigidBody& b = *state_->body;
    // Despite its name, the Bullet call takes an offset from the centre of mass in world axes, not
    // a point in the body's frame.
    return FromBt(b.getVelocityInLocalPoint(ToBt(worldPoint) - b.getCenterOfMassPosition()));
}

// Only records the target; a later call before it is used replaces it, and position() does not
// show it yet.
void Rigidbody::MovePosition(Vector3 p) {
    state_->hasMovePosition = true;
    state_->movePosition = p;
}

void Rigidbody::MoveRotation(Quaternion q) {
    state_->hasMoveRotation = true;
    state_->moveRotation = q.normalized();
}

void Rigidbody::Sleep() {
    if (btRigidBody* b = Live(world_, state_)) {
        // Velocities are cleared first so that the body does not resume its old motion when woken.
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
        b->setActivationState(ISLAND_SLEEPING);
    }
}

void Rigidbody::WakeUp() {
    if (btRigidBody* b = Live(world_, state_)) b->activate(true);
}

bool Rigidbody::IsSleeping() const {
    return state_->body && state_->body->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace qv
