#pragma once
// A simulated body. Its colliders are those on its object and on children without a body of their own.
// The body and its Transform stay in step both ways: after each physics step the transform is written
// from the body; a transform moved by game code (and every kinematic body) is pushed into the body
// before the next step. Plain fields may be changed at any time and take effect at the next step.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/ForceMode.h"
#include "platform/physics/RigidbodyConstraints.h"

namespace qv {

class PhysicsWorld;
namespace physics_detail {
struct BodyState;
struct PendingForce;
}  // namespace physics_detail

class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass = 1.0f;
    float drag = 0.0f;  // linear: velocity shrinks by drag × dt per step
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;  // moved only by its transform or MovePosition/MoveRotation
    RigidbodyConstraints constraints = RigidbodyConstraints::None;

    Vector3 velocity() const;
    void SetVelocity(Vector3 v);
    Vector3 angularVelocity() const;  // radians per second
    void SetAngularVelocity(Vector3 w);

    // Centre of mass in the object's frame; computed from the colliders until set.
    Vector3 centerOfMass() const;
    void SetCenterOfMass(Vector3 local);
    void ResetCenterOfMass();
    Vector3 worldCenterOfMass() const;

    Vector3 position() const;
    Quaternion rotation() const;

    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    Vector3 GetPointVelocity(Vector3 worldPoint) const;

    // Kinematic bodies travel there during the next step (pushing what they meet); dynamic ones are
    // placed there before it.
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class WheelCollider;
    void Queue(physics_detail::PendingForce f);

    PhysicsWorld* world_ = nullptr;
    bool automaticCenterOfMass_ = true;
    Vector3 centerOfMass_;
    std::unique_ptr<physics_detail::BodyState> state_;
};

}  // namespace qv
