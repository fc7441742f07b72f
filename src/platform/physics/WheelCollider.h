#pragma once
// A raycast wheel on the nearest Rigidbody above it. The wheel hangs from its object's position
// (plus center) along the object's local down axis; suspensionDistance is the travel, radius the
// tyre. Each physics step it casts a ray, pushes the body up with a spring and damper, and applies
// tyre forces: motor and brake torque (N·m) along the steered forward direction and grip sideways.
// steerAngle turns the wheel about its local up axis (degrees, positive to the right).
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/JointSpring.h"
#include "platform/physics/WheelFrictionCurve.h"
#include "platform/physics/WheelHit.h"

namespace qv {

class PhysicsWorld;
class Rigidbody;

class WheelCollider : public Component {
public:
    Vector3 center;
    float radius = 0.5f;
    float mass = 20.0f;
    float suspensionDistance = 0.3f;
    JointSpring suspensionSpring{35000.0f, 4500.0f, 0.5f};
    float wheelDampingRate = 0.25f;  // slows a free-spinning wheel
    WheelFrictionCurve forwardFriction;
    WheelFrictionCurve sidewaysFriction;

    float motorTorque = 0.0f;
    float brakeTorque = 0.0f;
    float steerAngle = 0.0f;

    bool isGrounded() const { return grounded_; }
    // Revolutions per minute, positive when rolling forward.
    float rpm() const { return angularVelocity_ * 60.0f / (2.0f * Mathf::PI); }
    bool GetGroundHit(WheelHit& hit) const;
    // The wheel's centre and rotation: suspension travel, steer and spin included.
    void GetWorldPose(Vector3& position, Quaternion& rotation) const;
    // Current distance of the wheel centre below its rest point (0 = fully compressed).
    float suspensionTravel() const { return travel_; }
    Rigidbody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    // Ray cast and suspension; the world calls this for every wheel, then ApplyTyreForces.
    void Probe(PhysicsWorld& world, float dt);
    void ApplyTyreForces(float dt);
    void Commit();
    void RefreshPose(PhysicsWorld& world);

    PhysicsWorld* world_ = nullptr;
    Rigidbody* body_ = nullptr;    // during a step
    Rigidbody* ground_ = nullptr;  // a moving body the wheel stands on
    Vector3 suspensionImpulse_, tyreImpulse_, applyPoint_;
    bool grounded_ = false;
    WheelHit hit_;
    float travel_ = 0.0f;
    float compression_ = 0.0f;
    float angularVelocity_ = 0.0f;  // rad/s
    float spinDegrees_ = 0.0f;
};

}  // namespace qv
