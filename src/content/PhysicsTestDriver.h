#pragma once
// Drives the physics test car: full throttle down the ramp, and when the car meets the trigger
// tagged "Ground" the rider is thrown off as a ragdoll and the car brakes. It records what the
// headless check looks at (how long the car flew, the ground contact, the ragdoll settling) and logs
// one "PhysicsTest: PASS" or "PhysicsTest: FAIL" line.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace qv {

class GameObject;
class Rigidbody;
class WheelCollider;
class ThirdPersonCamera;
class Transform;

class PhysicsTestDriver : public Component {
public:
    static constexpr int kMinAirborneSteps = 20;  // 0.4 s of flight at the default fixed step
    static inline Ref<PhysicsTestDriver> instance;

    std::vector<Ref<WheelCollider>> wheels;
    std::vector<Ref<Transform>> wheelMeshes;  // drawn tyres, parallel to wheels
    Ref<GameObject> rider;
    Ref<ThirdPersonCamera> follow;
    float motorTorque = 300.0f;
    float brakeTorque = 1500.0f;
    float timeout = 15.0f;

    // What happened so far.
    int airborneSteps = 0;
    int maxAirborneSteps = 0;
    bool enteredGround = false;
    int groundEnterCount = 0;
    Ref<GameObject> ragdoll;
    float settledFor = 0.0f;
    bool ragdollSettled = false;
    bool finished = false;
    bool passed = false;

    void Awake() override;
    void FixedUpdate() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;

    bool launched() const { return maxAirborneSteps > kMinAirborneSteps; }
    std::string Summary() const;

private:
    void Finish(bool ok);
    Rigidbody* body_ = nullptr;
    float elapsed_ = 0.0f;
};

}  // namespace qv
