/*
 * Runs the test as one-way stages kept in the component's own flags: throttle until the first
 * contact with a "Ground" trigger, then brakes, a spawned ragdoll and a wait for it to lie still.
 * FixedUpdate does the counting and timing, OnTriggerEnter makes the switch between stages, and
 * Finish closes the run with a verdict. Update only moves the drawn tyres.
 */
#include "content/PhysicsTestDriver.h"

#include <cstdio>

#include "content/RagdollPrefab.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Ragdoll.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "ride/ThirdPersonCamera.h"

namespace qv {

void PhysicsTestDriver::Awake() {
    instance = this;
    body_ = GetComponent<Rigidbody>();
}

void PhysicsTestDriver::FixedUpdate() {
    elapsed_ += Time::fixedDeltaTime;
    bool anyGrounded = false;
    for (auto& w : wheels)
        if (WheelCollider* wheel = w.get()) {
            wheel->motorTorque = enteredGround ? 0.0f : motorTorque;
            wheel->brakeTorque = enteredGround ? brakeTorque : 0.0f;
            anyGrounded = anyGrounded || wheel->isGrounded();
        }
    // Only flight before the landing counts. One wheel on the ground resets the run, so
    // maxAirborneSteps keeps the longest unbroken stretch; launched() wants more than 20, so 20
    // steps fail and 21 pass.
    if (!enteredGround) {
        airborneSteps = anyGrounded ? 0 : airborneSteps + 1;
        if (airborneSteps > maxAirborneSteps) maxAirborneSteps = airborneSteps;
    }
    if (auto* r = ragdoll.get(); r && !finished) {
        auto* doll = r->GetComponent<Ragdoll>();
        // A single unsettled step puts the time back to zero: at a fixed step of 0.02 s the doll
        // must stay settled for about 25 steps in a row.
        settledFor = doll && doll->IsSettled() ? settledFor + Time::fixedDeltaTime : 0.0f;
        if (settledFor >= 0.5f) {
            ragdollSettled = true;
            Finish(launched());
        }
    }
    // Comes after the settle check, so a doll that settles on the last step is judged by the
    // flight and not by the clock.
    if (!finished && elapsed_ > timeout) Finish(false);
}

void PhysicsTestDriver::Update() {
    // The tyres follow their wheels: suspension, steer and spin.
    for (size_t i = 0; i < wheels.size() && i < wheelMeshes.size(); ++i) {
        WheelCollider* w = wheels[i].get();
        Transform* mesh = wheelMeshes[i].get();
        if (!w || !mesh) continue;
        Vector3 p;
        Quaternion q;
        w->GetWorldPose(p, q);
        mesh->SetPositionAndRotation(p, q);
    }
}

void PhysicsTestDriver::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Ground")) return;
    ++groundEnterCount;
    // Later entries are counted but must not spawn a second doll.
    if (enteredGround) return;
    enteredGround = true;
    GameObject* seat = rider.get();
    // The doll starts from the rider's pose, or the car's if there is no rider, and is given the
    // car's velocities.
    const Transform& at = seat ? seat->transform() : transform();
    Vector3 v = body_ ? body_->velocity() : Vector3{};
    Vector3 w = body_ ? body_->angularVelocity() : Vector3{};
    GameObject& doll = Ragdoll::Spawn(RagdollPrefab::prefab(), at, v, w);
    doll.name = "MainRagdoll";
    ragdoll = &doll;
    if (seat) seat->SetActive(false);
    if (auto* cam = follow.get()) {
        cam->target = &doll.transform();
        cam->worldOffset = {-5.0f, 2.5f, -5.0f};  // closer: the rider is smaller than the car
    }
}

std::string PhysicsTestDriver::Summary() const {
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "airborne %d steps (need > %d), ground trigger %s (%d entries), ragdoll %s, %s",
                  maxAirborneSteps, kMinAirborneSteps, enteredGround ? "entered" : "missed", groundEnterCount,
                  ragdoll ? "spawned" : "missing", ragdollSettled ? "settled" : "not settled");
    return buf;
}

void PhysicsTestDriver::Finish(bool ok) {
    finished = true;
    passed = ok && enteredGround && ragdollSettled;
    std::string line = std::string("PhysicsTest: ") + (passed ? "PASS " : "FAIL ") + Summary();
    if (passed)
        std::printf("%s\n", line.c_str());  // the command-line run's verdict
    else
        Log::Write(LogLevel::Error, line);
}

}  // namespace qv
