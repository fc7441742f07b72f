#include "platform/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Rigidbody.h"

namespace qv {
using namespace physics_detail;

void WheelCollider::OnEnable() {
    PhysicsSystem::Ensure(Engine::current());
    PhysicsWorld::Of(gameObject().scene()).Add(this);
    travel_ = suspensionDistance;
}

void WheelCollider::OnDisable() {
    if (world_) world_->Remove(this);
    grounded_ = false;
}

Rigidbody* WheelCollider::attachedRigidbody() const {
    return gameObject().GetComponentInParent<Rigidbody>();
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    if (!grounded_) return false;
    hit = hit_;
    return true;
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
    const Transform& t = transform();
    position = t.TransformPoint(center) - t.up() * travel_;
    rotation = t.rotation() * Quaternion::Euler(spinDegrees_, steerAngle, 0.0f);
}

void WheelCollider::Probe(PhysicsWorld& world, float dt) {
    body_ = nullptr;
    ground_ = nullptr;
    suspensionImpulse_ = tyreImpulse_ = {};
    Rigidbody* body = attachedRigidbody();
    if (!body || !world.BodyBuilt(*body)) {
        grounded_ = false;
        travel_ = suspensionDistance;
        return;
    }
    body_ = body;
    const Transform& t = transform();
    Vector3 up = t.up();
    Vector3 anchor = t.TransformPoint(center);
    float reach = std::max(0.0f, suspensionDistance) + radius;
    RaycastHit h;
    grounded_ = world.Raycast(anchor, -up, reach, h, ~0, false, body->state_->body.get());
    if (!grounded_) {
        travel_ = std::max(0.0f, suspensionDistance);
        compression_ = 0.0f;
        hit_ = {};
        return;
    }
    travel_ = Mathf::Clamp(h.distance - radius, 0.0f, std::max(0.0f, suspensionDistance));
    compression_ = suspensionDistance - travel_;
    Vector3 wheelCentre = anchor - up * travel_;
    Vector3 groundVelocity = h.rigidbody ? h.rigidbody->GetPointVelocity(h.point) : Vector3{};
    Vector3 rel = body->GetPointVelocity(wheelCentre) - groundVelocity;
    float compressing = -Vector3::Dot(rel, up);
    int wheelsOnBody = 0;
    for (WheelCollider* w : world.wheels())
        if (w->attachedRigidbody() == body) ++wheelsOnBody;
    float share = std::max(body->mass, 1e-4f) / std::max(1, wheelsOnBody);
    float spring = suspensionSpring.spring * (suspensionSpring.targetPosition * suspensionDistance - travel_);
    // A damper stronger than what stops the wheel's share of the body in one step would push it back.
    float damperLimit = std::fabs(compressing) * share / dt;
    float damper = Mathf::Clamp(suspensionSpring.damper * compressing, -damperLimit, damperLimit);
    float force = std::max(0.0f, spring + damper);
    if (suspensionDistance <= 0.0f)
        force = std::max(0.0f, share * -Vector3::Dot(Physics::gravity, up) + damper);
    suspensionImpulse_ = up * (force * dt);
    // Bump stop: a fully compressed suspension acts like a rigid contact, so hard landings are caught
    // by the wheel instead of the chassis.
    float depth = radius - h.distance;
    float approaching = -Vector3::Dot(rel, h.normal);
    if (depth >= 0.0f) {
        float stop = std::max(0.0f, approaching) * share + depth * share * 0.2f / dt;
        suspensionImpulse_ += h.normal * stop;
        force += stop / dt;
    }
    applyPoint_ = wheelCentre;
    ground_ =
        h.rigidbody && !h.rigidbody->isKinematic && world.BodyBuilt(*h.rigidbody) ? h.rigidbody : nullptr;
    hit_.point = h.point;
    hit_.normal = h.normal;
    hit_.force = force;
    hit_.collider = h.collider;
}

void WheelCollider::ApplyTyreForces(float dt) {
    float inertia = std::max(0.5f * mass * radius * radius, 1e-4f);
    const Transform& t = transform();
    if (!grounded_ || !body_) {
        // A wheel in the air: the motor spins it up, the brake and bearing friction slow it.
        angularVelocity_ += motorTorque / inertia * dt;
        float slow = (brakeTorque / inertia + wheelDampingRate * std::fabs(angularVelocity_)) * dt;
        angularVelocity_ = Mathf::MoveTowards(angularVelocity_, 0.0f, slow);
        spinDegrees_ = Mathf::Repeat360(spinDegrees_ + angularVelocity_ * Mathf::Rad2Deg * dt);
        return;
    }
    Rigidbody& body = *body_;
    Vector3 n = hit_.normal;
    Quaternion steer = t.rotation() * Quaternion::Euler(0.0f, steerAngle, 0.0f);
    Vector3 forward = Vector3::ProjectOnPlane(steer * Vector3::forward(), n).normalized();
    Vector3 side = Vector3::ProjectOnPlane(steer * Vector3::right(), n).normalized();
    Vector3 anchor = t.TransformPoint(center);
    Vector3 wheelCentre = anchor - t.up() * travel_;
    Vector3 groundVelocity = hit_.collider && hit_.collider->attachedRigidbody()
                                 ? hit_.collider->attachedRigidbody()->GetPointVelocity(hit_.point)
                                 : Vector3{};
    Vector3 v = body.GetPointVelocity(hit_.point) - groundVelocity;
    float vf = Vector3::Dot(v, forward);
    float vs = Vector3::Dot(v, side);
    float share = std::max(body.mass, 1e-4f) / std::max(1, body.state_->groundedWheels);
    float load = hit_.force;
    // Sideways: grip cancels the slide within the step, up to what friction allows.
    // Half the slide per step: cancelling all of it from every wheel at once overshoots and jitters.
    float lateral = -0.5f * vs * share / dt;
    // Along the wheel: motor torque pushes, brake torque holds against the rolling speed.
    float drive = motorTorque / std::max(radius, 1e-3f);
    float brakeMax = brakeTorque / std::max(radius, 1e-3f);
    float brake = -Mathf::Clamp(0.5f * vf * share / dt, -brakeMax, brakeMax);
    float longitudinal = drive + brake;
    float maxLat = std::max(0.0f, sidewaysFriction.stiffness) * load;
    float maxLong = std::max(0.0f, forwardFriction.stiffness) * load;
    lateral = Mathf::Clamp(lateral, -maxLat, maxLat);
    longitudinal = Mathf::Clamp(longitudinal, -maxLong, maxLong);
    if (maxLat > 0 && maxLong > 0) {
        float e =
            (lateral / maxLat) * (lateral / maxLat) + (longitudinal / maxLong) * (longitudinal / maxLong);
        if (e > 1.0f) {
            float k = 1.0f / std::sqrt(e);
            lateral *= k;
            longitudinal *= k;
        }
    }
    hit_.forwardDir = forward;
    hit_.sidewaysDir = side;
    hit_.sidewaysSlip = vs;
    // Tyre forces act at the wheel centre, which keeps the body from rolling over on every turn.
    tyreImpulse_ = (forward * longitudinal + side * lateral) * dt;
    applyPoint_ = wheelCentre;
    float rolling = vf / std::max(radius, 1e-3f);
    hit_.forwardSlip = (angularVelocity_ - rolling) * radius;
    angularVelocity_ = rolling;
    spinDegrees_ = Mathf::Repeat360(spinDegrees_ + angularVelocity_ * Mathf::Rad2Deg * dt);
}

}  // namespace qv

namespace qv {

void WheelCollider::RefreshPose(PhysicsWorld& world) {
    // The step moved the body: cast again so the pose and isGrounded match the new transform.
    if (!body_ || !world.BodyBuilt(*body_)) return;
    const Transform& t = transform();
    RaycastHit h;
    float reach = std::max(0.0f, suspensionDistance) + radius;
    grounded_ =
        world.Raycast(t.TransformPoint(center), -t.up(), reach, h, ~0, false, body_->state_->body.get());
    travel_ = grounded_ ? Mathf::Clamp(h.distance - radius, 0.0f, std::max(0.0f, suspensionDistance))
                        : std::max(0.0f, suspensionDistance);
}

void WheelCollider::Commit() {
    // Every wheel worked from the same body state; the impulses go in together.
    if (!body_ || !body_->state_->body) return;
    Vector3 total = suspensionImpulse_ + tyreImpulse_;
    if (total == Vector3{}) return;
    btRigidBody& rb = *body_->state_->body;
    rb.applyImpulse(ToBt(total), ToBt(applyPoint_) - rb.getCenterOfMassPosition());
    rb.activate(true);
    if (ground_ && ground_->state_->body) {
        btRigidBody& other = *ground_->state_->body;
        other.applyImpulse(ToBt(-total), ToBt(hit_.point) - other.getCenterOfMassPosition());
        other.activate(true);
    }
}

}  // namespace qv
